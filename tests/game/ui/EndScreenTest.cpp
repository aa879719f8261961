/*
 * Plays short missions in an EndWorld and checks the end screen from its first invisible frame to
 * the scene load behind the curtain. A kill feeds both the screen's counter and the goal, so the
 * third one starts the completed path of curtain, reward and statistics, while Die starts the
 * failed path of death title and statistics. StepUntilStats stops on the first frame that shows
 * them, so tests that need full opacity step about half a second more. Rewarded ads are imitated
 * by calling OnRewardedShowed, whose effect depends on whether the run is going on, failed or
 * completed.
 */
#include "game/ui/EndScreen.h"

#include <gtest/gtest.h>

#include <cmath>

#include "EndWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "game/ui/BlocksPause.h"

namespace bf::test {
namespace {

TEST(EndScreen, StartsInvisibleAndCountsTheRun) {
    EndWorld w;
    EXPECT_TRUE(w.ScreenAt(0));
    // ScreenAt loops over this list and is true for an empty one, so without this line the
    // invisibility checks could pass with nothing to look at.
    EXPECT_FALSE(w.end->maskableGraphics.empty());
    w.world.Step();
    EXPECT_FALSE(BlocksPause::Any());
    w.world.StepSeconds(2);
    // The single step before adds a frame of 1/60 s, which the tolerance of 0.05 absorbs.
    EXPECT_NEAR(w.end->survivalTime, 2, 0.05);
    w.xp->AddXp(4);
    // Two kills stay below the goal's three, so the run goes on and the counters can be read while
    // it does.
    w.Kill(2);
    EXPECT_EQ(w.end->xpCount, 4);
    EXPECT_EQ(w.end->killCount, 2);
    // Nothing to revive while the archer lives.
    w.end->OnRewardedShowed();
    EXPECT_EQ(w.resurrected, 0);
    EXPECT_TRUE(w.ScreenAt(0));
}

TEST(EndScreen, ACompletedMissionShowsTheRewardPaysItAndShowsTheCompleteButtons) {
    EndWorld w;
    w.world.StepSeconds(1.5);
    w.xp->AddXp(7);
    w.Kill(3);
    ASSERT_TRUE(w.goal->IsComplete());
    // The curtain covers the screen for a second, then the reward grows in from four times its size.
    w.world.StepSeconds(1.05);
    ASSERT_TRUE(w.end->RewardRunning());
    EXPECT_TRUE(BlocksPause::Any());
    Image& image = *w.end->rewardImage;
    Text& text = *w.end->rewardText;
    EXPECT_TRUE(image.Enabled());
    EXPECT_EQ(image.sprite, w.reward->UnlockImage);
    // The quest stands at difficulty 0, whose entry in rewardToDifficultyMap is 10: shown as
    // "+10%" and paid below as a progress of 0.1.
    EXPECT_EQ(text.text, "+10%");
    EXPECT_GT(image.GetTransform().LocalScale().x, 1.5f);
    EXPECT_FLOAT_EQ(w.inventory->GetProgress(w.reward), 0);  // paid at the end of the animation
    // Crystals still flying when the run ended count nothing.
    w.xp->AddXp(5);
    ASSERT_TRUE(w.StepUntilStats(4));
    EXPECT_FALSE(w.end->RewardRunning());
    EXPECT_FLOAT_EQ(w.inventory->GetProgress(w.reward), 0.1f);
    EXPECT_EQ(w.quest.GetDifficulty(), 1);
    EXPECT_EQ(image.color.a, 0);  // left enabled, transparent
    EXPECT_EQ(w.TextOf("Kills").text, "Zombies killed: 3");
    // 7 and not 12: the 5 gained after the third kill stay out of the run.
    EXPECT_EQ(w.TextOf("Experience").text, "Experience: 7");
    const std::string time = w.TextOf("Survival Time").text;
    EXPECT_EQ(time.rfind("Time survived: ", 0), 0u) << time;
    // The clock ran on until the statistics: through the curtain and the reward.
    EXPECT_EQ(time, "Time survived: " + EndScreen::SurvivalTimeText(w.end->survivalTime));
    // The parts add up to 4.5 s: 1.5 before the kills, 1 for the curtain and at least 2 for the
    // reward.
    EXPECT_GT(w.end->survivalTime, 1.5f + 1 + 2);
    EXPECT_TRUE(w.Find("Bonus Experience").ActiveSelf());
    EXPECT_FALSE(w.Find("Revive").ActiveSelf());
    EXPECT_TRUE(w.Find("Menu").ActiveSelf());
    EXPECT_TRUE(w.Find("Again").ActiveSelf());
    // ScreenAt compares alpha exactly, so the fade has to be over before the check.
    w.world.StepSeconds(0.6);
    EXPECT_TRUE(w.ScreenAt(1));
    // The clock stopped with the statistics.
    const float survived = w.end->survivalTime;
    w.world.StepSeconds(1);
    // An exact comparison, since a clock that still ran would have moved on by a whole second.
    EXPECT_EQ(w.end->survivalTime, survived);
    EXPECT_EQ(w.end->StatsShownCount(), 1);
}

TEST(EndScreen, AFailedMissionShowsTheFailedButtonsAfterTheDeathTitlesFlash) {
    EndWorld w;
    w.world.Step();
    w.Kill(1);
    w.Die();
    // No step lies between the death and this check: the title is set while Dead is being raised.
    EXPECT_EQ(w.announcer->titleText->text, "You died");
    w.world.StepSeconds(0.5);
    EXPECT_EQ(w.end->StatsShownCount(), 0);
    // With the half second above, the statistics have to come between 0.5 and 1.5 s after the
    // death.
    ASSERT_TRUE(w.StepUntilStats(1));
    EXPECT_TRUE(w.announcer->Announcing());  // the title is still on screen
    EXPECT_FALSE(w.Find("Bonus Experience").ActiveSelf());
    EXPECT_TRUE(w.Find("Revive").ActiveSelf());
    EXPECT_EQ(w.TextOf("Kills").text, "Zombies killed: 1");
    EXPECT_EQ(w.inventory->GetProgress(w.reward), 0);
    EXPECT_EQ(w.quest.GetDifficulty(), 0);
    // With no ad loaded the revive button shows, and a press changes nothing.
    w.world.StepSeconds(1);
    EXPECT_TRUE(w.ScreenAt(1));
    EXPECT_FALSE(EndScreen::AdReady());
    w.Tap("Revive");
    w.world.Step();
    EXPECT_EQ(w.resurrected, 0);
    EXPECT_TRUE(w.ScreenAt(1));
    EXPECT_TRUE(w.goal->IsFailed);
}

// Counters that nothing has touched must still be written out as 0 when the statistics show.
TEST(EndScreen, ARunWithoutKillsShowsZero) {
    EndWorld w;
    w.world.Step();
    w.Die();
    ASSERT_TRUE(w.StepUntilStats(2));
    EXPECT_EQ(w.TextOf("Kills").text, "Zombies killed: 0");
    EXPECT_EQ(w.TextOf("Experience").text, "Experience: 0");
}

TEST(EndScreen, ARevivalRaisesResurrectedOnceHidesTheScreenAndResumesTheClock) {
    EndWorld w;
    w.world.StepSeconds(1);
    w.Kill(1);
    w.xp->AddXp(3);
    w.Die();
    ASSERT_TRUE(w.StepUntilStats(2));
    EXPECT_TRUE(BlocksPause::Any());  // never paused over the statistics
    w.world.StepSeconds(0.5);
    const float survived = w.end->survivalTime;
    w.end->OnRewardedShowed();
    w.end->OnRewardedShowed();  // a second reward before the next death revives nothing
    EXPECT_EQ(w.resurrected, 1);
    EXPECT_FALSE(w.goal->IsFailed);
    EXPECT_FALSE(BlocksPause::Any());
    EXPECT_EQ(w.announcer->titleText->text, "Extra life!");
    w.world.StepSeconds(1);
    EXPECT_TRUE(w.ScreenAt(0));
    // The clock goes on from where it stopped, so the time spent over the statistics is not part
    // of it.
    EXPECT_NEAR(w.end->survivalTime, survived + 1, 0.05);
    // Experience counts again, once per gain.
    w.xp->AddXp(2);
    // 3 from before the death and 2 now. A second subscription left over from the revival would
    // count the gain twice and give 7.
    EXPECT_EQ(w.end->xpCount, 5);
    w.Kill(1);
    w.Die();
    // StepUntilStats would return at once here, because the count is already 1 from the first
    // death; a fixed wait and a count of 2 prove that the statistics came again.
    w.world.StepSeconds(2);
    ASSERT_EQ(w.end->StatsShownCount(), 2);
    EXPECT_EQ(w.TextOf("Kills").text, "Zombies killed: 2");
    EXPECT_EQ(w.TextOf("Experience").text, "Experience: 5");
    EXPECT_EQ(w.resurrected, 1);
}

TEST(EndScreen, EveryAdAfterACompletionGrantsTheRunsExperienceAgain) {
    EndWorld w;
    w.world.Step();
    w.xp->AddXp(120);
    w.Kill(3);
    ASSERT_TRUE(w.StepUntilStats(5));
    // Taken once the run's own 120 are in, so the differences below are the grants alone.
    const int before = w.xp->Value();
    w.end->OnRewardedShowed();
    EXPECT_EQ(w.TextOf("Experience").text, "Experience: 120 + 120");
    EXPECT_EQ(w.xp->Value(), before + 120);
    w.end->OnRewardedShowed();
    // The second number is the sum of the grants, 2 x 120, while the first stays the run's own
    // experience.
    EXPECT_EQ(w.TextOf("Experience").text, "Experience: 120 + 240");
    EXPECT_EQ(w.xp->Value(), before + 240);
    EXPECT_EQ(w.end->xpCount, 120);  // the grants are not counted into the run
    EXPECT_EQ(w.resurrected, 0);
}

TEST(EndScreen, ACompletionWithoutAQuestOrWithoutARewardItemReachesTheStatistics) {
    for (const bool quest : {false, true}) {
        SCOPED_TRACE(quest ? "quest without a reward item" : "no quest");
        // The inventory holds the item in both cases; only the quest's link to it is left out, so
        // its progress can be checked to stay 0.
        EndWorld w({.quest = quest, .rewardItem = false});
        w.world.Step();
        w.Kill(3);
        ASSERT_TRUE(w.StepUntilStats(2));
        EXPECT_FALSE(w.end->rewardImage->Enabled());
        EXPECT_FALSE(w.end->rewardText->Enabled());
        EXPECT_EQ(w.inventory->GetProgress(w.reward), 0);
        // Completion raises the difficulty even with no item to pay into. Without a current quest
        // the world's quest object is never touched and stays at 0.
        EXPECT_EQ(w.quest.GetDifficulty(), quest ? 1 : 0);
        EXPECT_TRUE(w.Find("Bonus Experience").ActiveSelf());
    }
}

TEST(EndScreen, TheAppSentToTheBackgroundDuringTheRewardPaysAtOnceAndOnlyOnce) {
    EndWorld w;
    w.world.Step();
    w.Kill(3);
    // One second for the curtain and half a second into the reward, before the animation's end
    // would have paid.
    w.world.StepSeconds(1.5);
    ASSERT_TRUE(w.end->RewardRunning());
    w.world.GetEngine().SetPaused(true);
    EXPECT_FLOAT_EQ(w.inventory->GetProgress(w.reward), 0.1f);
    EXPECT_EQ(w.quest.GetDifficulty(), 1);
    // Saved, not merely pending: what a kill of the backgrounded app keeps.
    SettingsStore::Close();
    SettingsStore::Open(w.world.DataDir() / SettingsStore::FileName);
    EXPECT_EQ(w.quest.GetDifficulty(), 1);
    // Read by key from the reopened store, so the value must have reached the settings file.
    EXPECT_FLOAT_EQ(SettingsStore::GetFloat(Inventory::ProgressKey(0)), 0.1f);
    w.world.GetEngine().SetPaused(false);
    // The animation plays on after the return and reaches its usual moment of payment; a second
    // payment would lift the progress above 0.1 and the difficulty to 2.
    ASSERT_TRUE(w.StepUntilStats(4));
    EXPECT_FLOAT_EQ(w.inventory->GetProgress(w.reward), 0.1f);
    EXPECT_EQ(w.quest.GetDifficulty(), 1);
}

// Progress computed as elapsed time over a duration becomes 0/0 when both are zero, and a NaN
// would spread into colours and positions without any error. Each duration is zeroed before the
// first step so that no animation starts with the old value.
TEST(EndScreen, ZeroTimesAreDoneAtOnceWithoutANaN) {
    EndWorld w;
    w.end->fadeSpeed = 0;
    w.end->rewardShakeTime = 0;
    w.end->rewardDelayTime = 0;
    Announcer& a = *w.announcer;
    a.splashTime = a.flashTime = a.fadeInTime = a.delayTime = a.fadeOutTime = 0;
    w.world.Step();
    w.Kill(3);
    w.world.StepSeconds(1.1);  // the curtain
    ASSERT_TRUE(w.StepUntilStats(0.5));
    w.world.Step(3);
    EXPECT_TRUE(w.ScreenAt(1));
    for (const Graphic* g : {static_cast<Graphic*>(w.end->rewardImage.Get()), static_cast<Graphic*>(w.end->rewardText.Get()),
                             static_cast<Graphic*>(a.titleText.Get()), static_cast<Graphic*>(a.descText.Get()),
                             static_cast<Graphic*>(a.backgroundImage.Get())})
        for (float channel : {g->color.r, g->color.g, g->color.b, g->color.a}) EXPECT_TRUE(std::isfinite(channel));
    const Color outline = w.end->rewardText->GetComponent<Outline>()->effectColor;
    EXPECT_TRUE(std::isfinite(outline.r) && std::isfinite(outline.a));
    EXPECT_TRUE(std::isfinite(a.titleText->GetTransform().Position().x));
    EXPECT_FALSE(a.Announcing());
}

// Completed or failed, each button leaves for its scene behind the closed curtain: closing it
// first when it is open (failed), after the screen's fade when it is already closed (completed).
TEST(EndScreen, BothButtonsLeaveThroughTheCurtain) {
    struct Case {
        bool complete;
        const char* button;
        const char* scene;
    };
    for (const Case& c : {Case{true, "Menu", "Menu"}, Case{true, "Again", "TestKills"}, Case{false, "Menu", "Menu"},
                          Case{false, "Again", "TestKills"}}) {
        SCOPED_TRACE(std::string(c.complete ? "complete, " : "failed, ") + c.button);
        EndWorld w;
        w.world.StepSeconds(1.2);  // the curtain has opened
        if (c.complete) w.Kill(3);
        else w.Die();
        ASSERT_TRUE(w.StepUntilStats(5));
        w.world.StepSeconds(0.6);
        // A completed run has left the curtain closed under the statistics, a failed one has not
        // closed it: the two starting points a button has to handle.
        EXPECT_EQ(Curtain::Instance->Opened(), !c.complete);
        w.Tap(c.button);
        // The tap's two frames must not load anything yet, as the curtain or the fade comes first.
        EXPECT_TRUE(w.loaded.empty());
        EXPECT_TRUE(w.StepUntilLoadedBehindTheCurtain(2));
        EXPECT_EQ(w.loaded, std::vector<std::string>{c.scene});
    }
}

// Digits are counted over the whole number, not after the point: 61.0333333 keeps five decimals,
// 1234.5678 is rounded to three, and whole numbers are written without a point.
TEST(EndScreen, SurvivalTimeIsWrittenWithUpToSevenSignificantDigits) {
    struct Case {
        float seconds;
        const char* text;
    };
    for (const Case& c : {Case{0, "0"}, Case{12.5f, "12.5"}, Case{61.0333333f, "61.03333"}, Case{1234.5678f, "1234.568"},
                          Case{3, "3"}})
        EXPECT_EQ(EndScreen::SurvivalTimeText(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace bf::test
