// The zombie's clips tell the game when a blow lands and when an attack or a get-up is over.
#include "ModelPose.h"

#include <gtest/gtest.h>

namespace bf::test {
namespace {

// The tag is the string that the clip's AnimationEnd event must carry, and blow says whether the
// clip must contain an Attack event.
struct EndCase {
    std::string clip;
    std::string tag;
    bool blow;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.clip; }


class ZombieClipEvents : public ::testing::TestWithParam<EndCase> {};

TEST_P(ZombieClipEvents, EndWithTheirTagAndStrikeMidSwing) {
    // The entry is a reference into the cached sidecar, so it stays valid for the whole test.
    const nlohmann::json& entry = LoadGenerated("zombie.gltf").sidecar["clips"][GetParam().clip];
    ASSERT_TRUE(entry.is_object());
    float length = entry["length"].get<float>();
    EXPECT_FALSE(entry["loop"].get<bool>());
    int ends = 0, blows = 0;
    for (const nlohmann::json& event : entry["events"]) {
        std::string function = event["function"].get<std::string>();
        float time = event["time"].get<float>();
        if (function == "AnimationEnd") {
            ++ends;
            EXPECT_EQ(event.value("string", ""), GetParam().tag);
            // The end event has to fall on the clip's last moment, not merely near it.
            EXPECT_NEAR(time, length, 1e-4f);
        } else if (function == "Attack") {
            ++blows;
            // The blow must land strictly between 30 and 80 percent of the clip, so in a clip of
            // length 1 between 0.3 and 0.8.
            EXPECT_GT(time, length * 0.3f);
            EXPECT_LT(time, length * 0.8f);
        }
    }
    // Counting matters, because the checks inside the loop would also pass if no event matched at
    // all, or if one came twice.
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(blows, GetParam().blow ? 1 : 0);
}

// The get-up clips must contain no Attack event at all.
INSTANTIATE_TEST_SUITE_P(Clips, ZombieClipEvents,
                         ::testing::Values(EndCase{"attack1", "attack_1", true}, EndCase{"attack2", "attack_2", true},
                                           EndCase{"getup_back", "wake_spine", false},
                                           EndCase{"getup_belly", "wake_stomach", false}),
                         [](const auto& info) { return info.param.clip; });

TEST(ZombieClipEvents, WalksStepWithEachFoot) {
    for (const char* clip : {"walk", "run", "limp_walk", "limp_walk_left"}) {
        std::vector<std::string> feet;
        for (const nlohmann::json& event : LoadGenerated("zombie.gltf").sidecar["clips"][clip]["events"]) {
            if (event["function"] == "Step") feet.push_back(event["string"].get<std::string>());
        }
        // Exactly two steps, with both left and right found below, means one step per foot in each
        // cycle. Events of other kinds are ignored.
        EXPECT_EQ(feet.size(), 2u) << clip;
        EXPECT_NE(std::find(feet.begin(), feet.end(), "left"), feet.end()) << clip;
        EXPECT_NE(std::find(feet.begin(), feet.end(), "right"), feet.end()) << clip;
    }
}

}  // namespace
}  // namespace bf::test
