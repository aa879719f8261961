/*
 * Checks the project settings from two sides: the values that the game's own project.json must
 * give, and what a load does with a broken or partly wrong file. The settings are static and
 * shared by the whole process, so the fixture loads the real file before each test and again after
 * it. The last test loads its own files from a temporary folder and relies on that reload to undo
 * them. Error messages must name their place, by line and column for a syntax error and by JSON
 * path for a bad entry.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TestPaths.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/ProjectSettings.h"

namespace bf::test {
namespace {

class ProjectSettingsTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on settings that
    // did not load.
    void SetUp() override { ASSERT_TRUE(ProjectSettings::Load(AssetsDir() / "project.json")); }
    void TearDown() override { ProjectSettings::Load(AssetsDir() / "project.json"); }
};

TEST_F(ProjectSettingsTest, GameLayersTagsAndPhysics) {
    EXPECT_EQ(ProjectSettings::LayerName(0), "Default");
    EXPECT_EQ(ProjectSettings::LayerName(3), "Arm");
    // Layer 31 is in range but has no name, and 32 is past the last layer. Both give an empty
    // string.
    EXPECT_EQ(ProjectSettings::LayerName(31), "");
    EXPECT_EQ(ProjectSettings::LayerName(32), "");
    EXPECT_EQ(ProjectSettings::NameToLayer("Default"), 0);
    // Only the existence of these names is asked for, so their numbers may change without failing
    // this test.
    for (const char* name : {"Corpse", "Player", "Zombie", "Arrow", "Ground", "Trigger", "UI", "Survivor"})
        EXPECT_GE(ProjectSettings::NameToLayer(name), 0) << name;
    // Not found is -1, because 0 is a real layer, Default.
    EXPECT_EQ(ProjectSettings::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(ProjectSettings::NameToLayer(""), -1);
    // Bit n stands for layer n: Default is 0 and Arm is 3, so the mask is 1 + 8.
    EXPECT_EQ(ProjectSettings::LayerMask({"Default", "Arm"}), 0b1001u);
    for (const char* tag : {"Untagged", "Player", "HealthPP", "MainCamera"}) EXPECT_TRUE(ProjectSettings::HasTag(tag)) << tag;
    EXPECT_EQ(ProjectSettings::Gravity(), Vector3(0, -9.81f, 0));
    EXPECT_FLOAT_EQ(ProjectSettings::FixedDeltaTime(), 0.02f);
    // The engine clock keeps its own copy of the step, which must agree with the settings.
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime, 0.02f);
    EXPECT_EQ(ProjectSettings::Version(), "0.1.0");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(ProjectSettings::String("/services/versionCheck/url").rfind("https://", 0), 0u);
    EXPECT_TRUE(ProjectSettings::Value("/services/ads/rewardedUnitId").is_string());
    // A path that leads nowhere and a text that is not a JSON pointer both give a null value, not
    // an exception.
    EXPECT_TRUE(ProjectSettings::Value("/services/nothing").is_null());
    EXPECT_TRUE(ProjectSettings::Value("not a pointer").is_null());
}

TEST_F(ProjectSettingsTest, CollisionMatrixIsSymmetricAndDefaultsToColliding) {
    const int arrow = ProjectSettings::NameToLayer("Arrow");
    const int player = ProjectSettings::NameToLayer("Player");
    const int corpse = ProjectSettings::NameToLayer("Corpse");
    // The pair is asked for in both orders, since ignoring a collision must work from either side.
    // A layer can also ignore itself.
    EXPECT_FALSE(ProjectSettings::LayersCollide(arrow, player));
    EXPECT_FALSE(ProjectSettings::LayersCollide(player, arrow));
    EXPECT_FALSE(ProjectSettings::LayersCollide(arrow, arrow));
    EXPECT_TRUE(ProjectSettings::LayersCollide(arrow, corpse));
    // A pair that is not listed collides, even when one of its layers has no name. An index out of
    // range collides with nothing.
    EXPECT_TRUE(ProjectSettings::LayersCollide(0, 31));
    EXPECT_FALSE(ProjectSettings::LayersCollide(-1, 0));
    // Bit n of a layer's mask is set when it collides with layer n, so the masks must agree with
    // LayersCollide above.
    EXPECT_EQ((ProjectSettings::CollisionMask(arrow) >> player) & 1u, 0u);
    EXPECT_EQ((ProjectSettings::CollisionMask(corpse) >> arrow) & 1u, 1u);
}

TEST_F(ProjectSettingsTest, InputAxes) {
    const InputAxis* horizontal = ProjectSettings::Axis("Horizontal");
    ASSERT_NE(horizontal, nullptr);
    EXPECT_EQ(horizontal->source, InputAxis::Source::Keys);
    EXPECT_EQ(horizontal->positive, (std::vector<std::string>{"d", "right"}));
    EXPECT_EQ(horizontal->negative, (std::vector<std::string>{"a", "left"}));
    EXPECT_GT(horizontal->gravity, 0);
    EXPECT_GT(horizontal->sensitivity, 0);
    const InputAxis* mouse = ProjectSettings::Axis("Mouse X");
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->source, InputAxis::Source::MouseX);
    EXPECT_EQ(ProjectSettings::Axis("Fire9"), nullptr);
}

TEST_F(ProjectSettingsTest, BadFilesFallBackToDefaults) {
    TempDir dir;
    const auto file = dir.Path() / "project.json";
    {
        std::ofstream(file) << "{\"version\": \"9.9\",\n \"tags\": [\"A\"\n";
        LogCapture log;
        EXPECT_FALSE(ProjectSettings::Load(file));
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_EQ(log.Errors()[0].rfind("project.json:3:1: ", 0), 0u) << log.Errors()[0];
        EXPECT_NE(log.Errors()[0].find("using the built-in project settings"), std::string::npos);
        // Neither the 9.9 from the broken file nor the layers loaded in SetUp survive: a syntax
        // error replaces everything with the built-in settings.
        EXPECT_EQ(ProjectSettings::Version(), "0.0.0");
        EXPECT_EQ(ProjectSettings::NameToLayer("Arm"), -1);
        EXPECT_EQ(ProjectSettings::NameToLayer("Default"), 0);
        EXPECT_NE(ProjectSettings::Axis("Horizontal"), nullptr);
    }
    {
        // A bad entry keeps its default; the rest is read.
        std::ofstream(file) << R"({"version": "2.0", "physics": {"layers": {"Arm": 3, "Far": 40},
            "fixedDeltaTime": 0, "ignoredCollisions": [["Arm", "Ghost"]]}, "colour": 1})";
        LogCapture log;
        // Bad entries are logged but do not fail the load; only the file that could not be parsed
        // returned false.
        EXPECT_TRUE(ProjectSettings::Load(file));
        // The list is compared in order. The unknown key is reported first although it stands last
        // in the file.
        EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                    "project.json: /colour: project settings have no 'colour'",
                                    "project.json: /physics/layers/Far: expected an integer from 0 to 31, got 40",
                                    "project.json: /physics/fixedDeltaTime: the fixed step must be in (0, 1] seconds",
                                    "project.json: /physics/ignoredCollisions/0: unknown layer 'Ghost'",
                                }));
        EXPECT_EQ(ProjectSettings::Version(), "2.0");
        // Arm is kept although Far, beside it in the same object, was refused.
        EXPECT_EQ(ProjectSettings::NameToLayer("Arm"), 3);
        EXPECT_FLOAT_EQ(ProjectSettings::FixedDeltaTime(), 0.02f);
    }
}

}  // namespace
}  // namespace bf::test
