// What the clips show, checked on joint positions: a wrong axis or a mirrored track fails here.
#include "ModelPose.h"

#include <gtest/gtest.h>

namespace bf::test {
namespace {

// One clip of a generated model, ready to be asked where a joint is at a given time. The checks
// read +z as forward and +y as up.
struct Posed {
    // Declared before clip because members are initialised in this order and clip is looked up in
    // the model. It is a reference, so the loaded model has to outlive this object.
    const tinygltf::Model& model;
    int clip;
    float length;

    Posed(const std::string& file, const std::string& name)
        : model(LoadGenerated(file).model), clip(FindAnimation(model, name)),
          length(LoadGenerated(file).sidecar["clips"][name]["length"].get<float>()) {
        // A negative index means the clip was not found; the failure names the file and the clip.
        EXPECT_GE(clip, 0) << file << " " << name;
    }
    glm::vec3 At(const std::string& joint, float time) const {
        // The joint's position after its parents' transforms, so heights are measured from the
        // model's origin and not from the parent joint.
        return Position(PoseWorld(model, clip, time), FindNode(model, joint));
    }
    // Where the joint's own +z axis points: the hips' forward tells belly from back.
    glm::vec3 Forward(const std::string& joint, float time) const {
        // Column 2 of the world matrix is where the joint's z axis ends up; normalising removes
        // scale, so a component can be read as the cosine of an angle.
        return glm::normalize(glm::vec3(PoseWorld(model, clip, time)[size_t(FindNode(model, joint))][2]));
    }
};

struct WalkCase {
    std::string file, clip;
    bool armsSwing;     // a zombie holds its arm out instead
    float direction;    // +1 walking forward, -1 backward, 0: a dragged foot hides which one carries
    bool alwaysGrounded;  // a run has moments with both feet off the ground
};
// GoogleTest finds this by argument type and uses it to show the parameter in readable form.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.file << " " << c.clip; }


class WalkCycle : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WalkCycle, LegsSwingInTurnAndTheStanceFootPushesBack) {
    const WalkCase& c = GetParam();
    Posed walk(c.file, c.clip);
    const int samples = 60;
    // Starts below any lead the test could accept, and the loop keeps the moment when the left
    // toes are furthest ahead of the right.
    float bestTime = 0, bestLead = -1;
    for (int i = 0; i < samples; ++i) {
        float t = walk.length * float(i) / samples;
        float lead = walk.At("LeftToes", t).z - walk.At("RightToes", t).z;
        if (lead > bestLead) bestLead = lead, bestTime = t;
    }
    EXPECT_GT(bestLead, 0.2f) << "the left foot never steps out in front";
    // Wraps around the end of the loop: with a length of 1 and the best time at 0.75, half a cycle
    // later is 0.25.
    float half = std::fmod(bestTime + walk.length * 0.5f, walk.length);
    EXPECT_GT(walk.At("RightToes", half).z - walk.At("LeftToes", half).z, 0.2f) << "no right step half a cycle later";
    if (c.armsSwing) {
        EXPECT_GT(walk.At("RightHand", bestTime).z, walk.At("LeftHand", bestTime).z + 0.1f)
            << "the arm opposite the leading leg swings forward";
    }
    // The lower foot carries the body: it moves back under a forward walker, forward under a backward one.
    float push = 0;
    // Start values far outside the height of any hips, so the first sample replaces both.
    float bobLow = 10, bobHigh = -10;
    for (int i = 0; i < samples; ++i) {
        float t0 = walk.length * float(i) / samples, t1 = walk.length * float(i + 1) / samples;
        // The lower toes decide which leg carries, but the movement is measured on that leg's foot
        // joint. Both ends of the step use the same leg, so a change of stance adds no jump.
        const char* stance = walk.At("LeftToes", t0).y < walk.At("RightToes", t0).y ? "LeftFoot" : "RightFoot";
        // Adds up the carrying foot's movement in z over one cycle. The clip moves in place, so
        // walking forward shows as a negative sum.
        push += walk.At(stance, t1).z - walk.At(stance, t0).z;
        bobLow = std::min(bobLow, walk.At("Hips", t0).y);
        bobHigh = std::max(bobHigh, walk.At("Hips", t0).y);
        if (c.alwaysGrounded) {
            EXPECT_LT(std::min(walk.At("LeftToes", t0).y, walk.At("RightToes", t0).y), 0.12f) << "both feet in the air";
        }
    }
    if (c.direction != 0) {
        // Multiplying by the direction lets one limit serve both ways: a backward walk with a push
        // of +0.3 gives -0.3 and passes.
        EXPECT_LT(push * c.direction, -0.2f);
    }
    EXPECT_GT(bobHigh - bobLow, 0.015f) << "the hips should bob";
}

INSTANTIATE_TEST_SUITE_P(Clips, WalkCycle,
                         ::testing::Values(WalkCase{"zombie.gltf", "walk", false, 1, true},
                                           WalkCase{"zombie.gltf", "run", false, 1, false},
                                           WalkCase{"zombie.gltf", "limp_walk", false, 0, true},
                                           WalkCase{"archer.gltf", "walk_forward", true, 1, true},
                                           WalkCase{"archer.gltf", "walk_backward", true, -1, true},
                                           WalkCase{"survivor.gltf", "walk", true, 1, true}),
                         [](const auto& info) {
                             // Test names may hold letters, digits and underscores, so the file's
                             // extension is cut off: zombie.gltf and walk become zombie_walk.
                             return info.param.file.substr(0, info.param.file.find('.')) + "_" + info.param.clip;
                         });

TEST(ClipPoses, AimHoldsTheBowArmOutAndDrawsToTheChin) {
    Posed aim("archer.gltf", "aim");
    glm::vec3 shoulder = aim.At("LeftUpperArm", 0), hand = aim.At("LeftHand", 0);
    EXPECT_GT(hand.z - shoulder.z, 0.4f);
    EXPECT_GT(hand.y, shoulder.y);
    // The hand has to be near the body's middle plane, x = 0, which a mirrored or sideways arm
    // would miss.
    EXPECT_LT(std::abs(hand.x), 0.25f) << "the bow arm points ahead, not to the side";
    EXPECT_LT(glm::length(aim.At("RightHand", 0) - aim.At("Head", 0)), 0.2f);
}

TEST(ClipPoses, ZombieHoldsOneArmForwardAndHunches) {
    Posed idle("zombie.gltf", "idle");
    EXPECT_GT(idle.At("LeftHand", 0).z, idle.At("RightHand", 0).z + 0.15f);
    EXPECT_GT(idle.At("Head", 0).z, idle.At("Hips", 0).z + 0.08f);
}

TEST(ClipPoses, AttacksSwingTheArmsForwardAtTheBlow) {
    for (const char* name : {"attack1", "attack2"}) {
        Posed attack("zombie.gltf", name);
        // The clip's first event marks the blow, so the pose is checked at the moment the game is
        // told of it.
        float blow = LoadGenerated("zombie.gltf").sidecar["clips"][name]["events"][0]["time"].get<float>();
        glm::vec3 before = attack.At("RightHand", 0), atBlow = attack.At("RightHand", blow);
        EXPECT_GT(atBlow.z - attack.At("Hips", blow).z, 0.25f) << name;
        // The distance from the starting pose shows that the arm really swings and was not simply
        // held out from the start.
        EXPECT_GT(glm::length(atBlow - before), 0.3f) << name;
    }
}

struct GetUpCase {
    std::string file, clip;
    bool onBelly;
};
void PrintTo(const GetUpCase& c, std::ostream* os) { *os << c.file << " " << c.clip; }


class GetUp : public ::testing::TestWithParam<GetUpCase> {};

// The ragdoll picks the get-up clip from the hips' forward axis: down means belly.
TEST_P(GetUp, StartsLyingTheWayItsTriggerSaysAndEndsStanding) {
    const GetUpCase& c = GetParam();
    Posed up(c.file, c.clip);
    EXPECT_LT(up.At("Hips", 0).y, 0.3f);
    // The height part of the hips' forward axis: near -1 when facing the ground, near +1 when
    // facing up, and about 0 when upright.
    float forwardY = up.Forward("Hips", 0).y;
    if (c.onBelly) {
        // A limit of 0.7 allows the hips to tilt by about 45 degrees from flat.
        EXPECT_LT(forwardY, -0.7f);
    } else {
        EXPECT_GT(forwardY, 0.7f);
    }
    EXPECT_GT(up.At("Hips", up.length).y, 0.85f);
    EXPECT_GT(up.At("Head", up.length).y, 1.45f);
    // Measures the distance from the origin on the ground, leaving height out, so the character
    // does not jump sideways when the next clip starts.
    EXPECT_LT(glm::length(glm::vec2(up.At("Hips", up.length).x, up.At("Hips", up.length).z)), 0.05f)
        << "ends over the root";
}

INSTANTIATE_TEST_SUITE_P(Clips, GetUp,
                         ::testing::Values(GetUpCase{"zombie.gltf", "getup_back", false},
                                           GetUpCase{"zombie.gltf", "getup_belly", true},
                                           GetUpCase{"archer.gltf", "resurrection", false},
                                           GetUpCase{"survivor.gltf", "resurrection", false}),
                         [](const auto& info) {
                             return info.param.file.substr(0, info.param.file.find('.')) + "_" + info.param.clip;
                         });

TEST(ClipPoses, DeathsEndLyingAndDifferFromEachOther) {
    // The number of death clips per character; they are named death1 up to that number.
    const std::vector<std::pair<std::string, int>> looks = {{"archer.gltf", 7}, {"survivor.gltf", 3}};
    for (const auto& [file, count] : looks) {
        std::vector<std::vector<glm::vec3>> ends;
        for (int i = 1; i <= count; ++i) {
            std::string name = "death" + std::to_string(i);
            Posed death(file, name);
            EXPECT_LT(death.At("Hips", death.length).y, 0.35f) << file << " " << name;
            EXPECT_LT(death.At("Head", death.length).y, 0.45f) << file << " " << name;
            EXPECT_GT(death.At("Head", 0).y, 1.45f) << "starts standing: " << name;
            // Six joints stand for the final pose, gathered in the same order for each clip so
            // that they can be compared by position.
            std::vector<glm::vec3> end;
            for (const char* joint : {"Head", "Hips", "LeftHand", "RightHand", "LeftToes", "RightToes"}) {
                end.push_back(death.At(joint, death.length));
            }
            ends.push_back(end);
        }
        for (size_t a = 0; a < ends.size(); ++a) {
            // Starting after a compares each pair once and no clip with itself: seven deaths make
            // 21 pairs.
            for (size_t b = a + 1; b < ends.size(); ++b) {
                // The joint that differs the most decides, so two deaths may share a body position
                // as long as one limb ends more than 0.3 away.
                float largest = 0;
                for (size_t j = 0; j < ends[a].size(); ++j) largest = std::max(largest, glm::length(ends[a][j] - ends[b][j]));
                EXPECT_GT(largest, 0.3f) << file << ": death" << a + 1 << " and death" << b + 1 << " end alike";
            }
        }
    }
}

TEST(ClipPoses, CrawlStaysOnTheBellyAndEatKneels) {
    Posed crawl("zombie.gltf", "crawl");
    // Starts far behind any possible reach; the check after the loop needs the left hand to pass
    // the head at just one of the 16 samples, while the checks inside hold for each.
    float reach = -10;
    for (int i = 0; i < 16; ++i) {
        float t = crawl.length * float(i) / 16;
        EXPECT_LT(crawl.At("Hips", t).y, 0.3f);
        EXPECT_LT(crawl.Forward("Hips", t).y, -0.7f);
        EXPECT_GT(crawl.At("Head", t).z, crawl.At("Hips", t).z + 0.4f);
        reach = std::max(reach, crawl.At("LeftHand", t).z - crawl.At("Head", t).z);
    }
    EXPECT_GT(reach, 0.0f) << "the arms should reach out past the head";

    Posed eat("zombie.gltf", "eat");
    EXPECT_LT(eat.At("Hips", 0).y, 0.65f);
    EXPECT_LT(eat.At("Head", 0).y, 0.95f);
    // The lower leg's joint is at the knee. The smaller height is taken, so one knee on the ground
    // is enough.
    EXPECT_LT(std::min(eat.At("LeftLowerLeg", 0).y, eat.At("RightLowerLeg", 0).y), 0.12f) << "knees on the ground";
}

}  // namespace
}  // namespace bf::test
