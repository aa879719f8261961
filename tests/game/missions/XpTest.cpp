/*
 * Checks the experience bar: the threshold table, the level, text and fill derived from the
 * points, and how points are gained, refused and saved. Xp reads its points from the store when it
 * is made, so tests that need a starting value write it before MakeXp. AddXp then carries a gain
 * through the item effects, the level, the bar, the events and the sound's pitch. Goal and
 * end-screen events turn the intake off and on again.
 */
#include "game/missions/Xp.h"

#include <gtest/gtest.h>

#include <cmath>

#include "MissionsWorld.h"
#include "engine/core/Time.h"
#include "engine/platform/SettingsStore.h"
#include "game/missions/GoalKills.h"
#include "game/missions/XPParticle.h"
#include "game/ui/EndScreen.h"
#include "game/ui/UIAnimationHelper.h"

namespace bf::test {
namespace {

// Each level costs 1500 points more than the one before, so entry i is 750 * (i + 1) * (i + 2):
// 1500 for i = 0 and 750 * 20 * 21 = 315000 for i = 19.
TEST(XpTable, ThresholdsAndLevels) {
    const std::vector<int> table = Xp::FillXpTable(20);
    ASSERT_EQ(table.size(), 20u);
    EXPECT_EQ(table[0], 1500);
    EXPECT_EQ(table[1], 4500);
    EXPECT_EQ(table[2], 9000);
    EXPECT_EQ(table[3], 15000);
    EXPECT_EQ(table[19], 315000);
    // The level is one more than the number of thresholds reached, and hitting one exactly counts:
    // 4499 is level 2, 4500 is level 3. Twenty entries therefore cap it at 21.
    const std::pair<int, int> cases[] = {{0, 1},      {1499, 1},   {1500, 2},      {4499, 2},     {4500, 3},
                                         {8999, 3},   {9000, 4},   {314999, 20},   {315000, 21},  {2000000000, 21}};
    for (auto [points, level] : cases) EXPECT_EQ(Xp::CalculateCurrentLevel(table, points), level) << points;
}

// What the bar shows for the points stored at load: level, text and fill.
TEST(Xp, LoadShowsLevelTextAndFill) {
    struct Case {
        int stored;
        int level;
        const char* text;
        float fill;
    };
    // The text shows total points, but the fill covers just the current level's span. 6750 lies in
    // level 3, from 4500 to 9000, so the fill is (6750 - 4500) / 4500 = 0.5.
    const Case cases[] = {
        {0, 1, "0/1500", 0},
        {750, 1, "750/1500", 0.5f},
        {4500, 3, "4500/9000", 0},
        {6750, 3, "6750/9000", 0.5f},
        {315000, 21, "315000/315000", 1},   // past the table: the last threshold, full
        {900000, 21, "900000/315000", 1},
        {-40, 1, "0/1500", 0},              // a damaged negative value reads as none
    };
    for (const Case& c : cases) {
        MissionsWorld w;
        SettingsStore::SetInt("xp", c.stored);
        Xp& xp = w.MakeXp();
        EXPECT_EQ(xp.Level(), c.level) << c.stored;
        EXPECT_EQ(w.valueText->text, c.text);
        EXPECT_FLOAT_EQ(w.fillImage->fillAmount, c.fill) << c.stored;
        EXPECT_FALSE(std::isnan(xp.Fill()));
    }
}

TEST(Xp, OnePointMoreLevelsUpOnce) {
    MissionsWorld w;
    SettingsStore::SetInt("xp", 1499);
    Xp& xp = w.MakeXp();
    std::vector<int> levels, gains;
    xp.LevelUp.Subscribe(&xp.Owner(), [&](int l) { levels.push_back(l); });
    xp.XpChanged.Subscribe(&xp.Owner(), [&](int g) { gains.push_back(g); });
    xp.AddXp(1);
    EXPECT_EQ(levels, std::vector<int>{2});
    EXPECT_EQ(gains, std::vector<int>{1});
    EXPECT_EQ(w.valueText->text, "1500/4500");
    // 1500 is where level 2 starts, so the bar is empty again although the text shows 1500 points.
    EXPECT_FLOAT_EQ(w.fillImage->fillAmount, 0);
}

TEST(Xp, ALargeGainRaisesOneLevelPerCall) {
    MissionsWorld w;
    Xp& xp = w.MakeXp();
    // 5000 points are enough for level 3, but one call raises the level by one at most. The next
    // gain, however small, catches up with the rest.
    xp.AddXp(5000);
    EXPECT_EQ(xp.Level(), 2);
    xp.AddXp(1);
    EXPECT_EQ(xp.Level(), 3);
    xp.AddXp(1);
    EXPECT_EQ(xp.Level(), 3);
}

TEST(Xp, PastTheTableNoLevelUpFiresAndTheBarStaysFull) {
    MissionsWorld w;
    SettingsStore::SetInt("xp", 314999);
    Xp& xp = w.MakeXp();
    int levelUps = 0;
    xp.LevelUp.Subscribe(&xp.Owner(), [&](int) { ++levelUps; });
    xp.AddXp(1);
    EXPECT_EQ(xp.Level(), 21);
    for (int i = 0; i < 5; ++i) xp.AddXp(100000);
    EXPECT_EQ(levelUps, 1);
    EXPECT_EQ(xp.Level(), 21);
    // 315000 plus five gains of 100000. Points go on counting past the last threshold, while the
    // text's second number stays there.
    EXPECT_EQ(w.valueText->text, "815000/315000");
    EXPECT_FLOAT_EQ(w.fillImage->fillAmount, 1);
}

TEST(Xp, PointsNeverOverflow) {
    MissionsWorld w;
    SettingsStore::SetInt("xp", 2147483000);
    Xp& xp = w.MakeXp();
    // The plain sum, 2147583000, doesn't fit an int; the value stops at the largest one instead of
    // turning negative.
    xp.AddXp(100000);
    EXPECT_EQ(xp.Value(), 2147483647);
}

// Each DoubleXp entry adds the base gain once more, so two entries make three points and not four.
// Listeners get the raised gain, not the amount passed in.
TEST(Xp, DoubleExperienceCountsEveryEntry) {
    const std::pair<std::vector<ItemEffect>, int> cases[] = {
        {{}, 1}, {{ItemEffect::DoubleXp}, 2}, {{ItemEffect::DoubleXp, ItemEffect::DoubleXp}, 3},
        {{ItemEffect::Fire, ItemEffect::DoubleXp}, 2}};
    for (const auto& [effects, gain] : cases) {
        MissionsWorld w;
        Item& bow = w.MakeItem(Item::ItemSubType::Bow, 1, effects);
        w.MakeInventory({&bow});
        Xp& xp = w.MakeXp();
        int changed = 0;
        xp.XpChanged.Subscribe(&xp.Owner(), [&](int g) { changed = g; });
        xp.AddXp(1);
        EXPECT_EQ(xp.Value(), gain);
        EXPECT_EQ(changed, gain);
    }
}

TEST(Xp, PitchClimbsWithGainsAndFallsAnOctavePerPeriodToTheFloor) {
    // A frame of 1/64 s is exact in binary, so 32 steps add up to half a second without rounding.
    MissionsWorld w(1.0f / 64.0f);
    Xp& xp = w.MakeXp();
    xp.semitonePerScore = 2;
    xp.pitchOctaveDownTime = 0.5f;
    xp.minPitch = 0.8f;
    AudioSource& source = *xp.GetComponent<AudioSource>();
    for (int i = 0; i < 6; ++i) xp.AddXp(1);
    EXPECT_NEAR(source.pitch, 2.0f, 1e-4f);  // twelve semitones: an octave
    w.world.Step(32);                        // half a second
    EXPECT_NEAR(source.pitch, 1.0f, 1e-3f);
    // Another second would fall two octaves, from 1 to 0.25, so the floor of 0.8 takes over.
    w.world.Step(64);
    EXPECT_FLOAT_EQ(source.pitch, 0.8f);
    // Zero can't be used as a divisor for the fall rate, so it has to be handled as an immediate
    // drop.
    xp.pitchOctaveDownTime = 0;  // no fall time: down to the floor at once
    xp.AddXp(1);
    w.world.Step();
    EXPECT_FLOAT_EQ(source.pitch, 0.8f);
}

TEST(Xp, EndOfMissionDeclinesAllButTheBonusAndResurrectionTakesAgain) {
    MissionsWorld w;
    // The goal and the end screen exist before Xp is made, and the step below lets all of them
    // start before any event is invoked.
    SceneObject& goalObject = w.world.Create("Goal");
    GoalBase& goal = goalObject.AddComponent<GoalKills>();
    EndScreen& end = w.world.Create("End").AddComponent<EndScreen>();
    Xp& xp = w.MakeXp();
    UIAnimationHelper& glide = xp.Owner().AddComponent<UIAnimationHelper>();
    w.world.Step();
    goal.MissionCompleted.Invoke();
    EXPECT_TRUE(xp.declineXp);
    EXPECT_TRUE(glide.Showing());  // the bar moves to where the end screen shows it
    xp.AddXp(5);
    EXPECT_EQ(xp.Value(), 0);
    // Refusal applies at the spawn as well: no crystal appears, rather than one that later adds
    // nothing.
    xp.SpawnXpCrystal({0, 1, 0}, 3);
    EXPECT_EQ(FindAll<XPParticle>().size(), 0u);
    // The second argument marks the bonus, which is counted even while other gains are declined.
    xp.AddXp(7, true);
    EXPECT_EQ(xp.Value(), 7);
    end.Resurrected.Invoke();
    EXPECT_FALSE(xp.declineXp);
    EXPECT_FALSE(glide.Showing());
    xp.AddXp(1);
    EXPECT_EQ(xp.Value(), 8);
    goal.MissionFailed.Invoke();
    EXPECT_TRUE(xp.declineXp);
}

TEST(Xp, SavedOnPauseAndDestructionAndReadAgain) {
    MissionsWorld w;
    Xp& xp = w.MakeXp();
    xp.AddXp(40);
    w.world.GetEngine().SetPaused(true);
    EXPECT_EQ(SettingsStore::GetInt("xp"), 40);
    // Gained after the save on pause, so the 42 below can come only from the save on destruction.
    xp.AddXp(2);
    DestroyNow(xp.Owner());
    EXPECT_EQ(SettingsStore::GetInt("xp"), 42);
    EXPECT_FALSE(Xp::Instance);
    EXPECT_EQ(w.MakeXp().Value(), 42);
}

}  // namespace
}  // namespace bf::test
