/*
 * Follows announcements through their phases: a splash in which the band wipes in and the title
 * shrinks, a flash, then a fade back to invisible. EndWorld supplies the scene and the events that
 * trigger them, such as mission start, death, level up and a new item. Much of it concerns the
 * callback of an announcement, which runs after the flash or at the moment another announcement
 * replaces it, but only once in total. World time is stepped by hand, so the waits are chosen to
 * fall on either side of a phase's end.
 */
#include "game/ui/Announcer.h"

#include <gtest/gtest.h>

#include "EndWorld.h"
#include "engine/audio/AudioSystem.h"
#include "engine/data/Instantiate.h"
#include "engine/ui/Image.h"

namespace bf::test {
namespace {

// Counts the announcer's sound among the recorded plays; each comparison adds 0 or 1.
size_t Impacts() {
    size_t n = 0;
    for (const PlayRecord& p : AudioSystem::Instance()->Plays()) n += p.ClipName() == "announcer_impact";
    return n;
}

TEST(Announcer, NamesTheMissionOneSecondAfterTheStart) {
    EndWorld w;
    Announcer& a = *w.announcer;
    // 0.9 s and then 0.2 s more put the two checks on either side of the one-second delay.
    w.world.StepSeconds(0.9);
    EXPECT_FALSE(a.Announcing());
    EXPECT_EQ(a.titleText->color.a, 0);  // idle, nothing of it shows
    EXPECT_EQ(a.backgroundImage->color.a, 0);
    w.world.StepSeconds(0.2);
    ASSERT_TRUE(a.Announcing());
    EXPECT_EQ(a.titleText->text, "The Old Farm");
    EXPECT_EQ(a.descText->text, LangAdapter::FindEntry("Missions", "TestKills_desc").value());
    EXPECT_EQ(a.backgroundImage->color, a.missionStartAnnounceColor);
    EXPECT_EQ(Impacts(), 1u);
    // The band wipes in while the title shrinks into place, then all fades out.
    w.world.StepSeconds(0.4);
    EXPECT_FLOAT_EQ(a.backgroundImage->fillAmount, 1);
    EXPECT_FLOAT_EQ(a.titleText->GetTransform().LocalScale().x, 1);
    EXPECT_EQ(a.titleText->color, Color::white);
    w.world.StepSeconds(4);
    EXPECT_FALSE(a.Announcing());
    EXPECT_EQ(a.titleText->color.a, 0);
    EXPECT_EQ(a.backgroundImage->color.a, 0);
    // The title has to end where it began, or the next announcement would start from a shifted
    // place.
    EXPECT_EQ(a.titleText->GetTransform().Position(), a.titlePos);
}

TEST(Announcer, AMissionWithoutAQuestIsNotNamed) {
    EndWorld w({.quest = false});
    w.world.StepSeconds(1.5);
    EXPECT_FALSE(w.announcer->Announcing());
    EXPECT_EQ(Impacts(), 0u);
}

TEST(Announcer, ReplacingTheDeathAnnouncementRunsShowStatsAtOnceAndOnlyOnce) {
    EndWorld w;
    // Long enough for the mission's own announcement to have begun, so the death announcement
    // arrives while that one is still running.
    w.world.StepSeconds(1.5);
    w.Die();
    w.world.StepSeconds(0.3);  // still in the splash
    EXPECT_EQ(w.end->StatsShownCount(), 0);
    // The level up pushes out the death announcement before its flash has ended. Its callback,
    // which shows the stats, must not be lost with it and so runs within this call.
    w.xp->LevelUp.Invoke(2);
    EXPECT_EQ(w.end->StatsShownCount(), 1);
    EXPECT_EQ(w.announcer->titleText->text, "Level up!");
    // Long enough for the original splash and flash to have ended, when a callback that was still
    // pending would run a second time.
    w.world.StepSeconds(4);
    EXPECT_EQ(w.end->StatsShownCount(), 1);
}

TEST(Announcer, AnAnnouncementReplacedAfterItsFlashDoesNotRunItsCallbackAgain) {
    EndWorld w;
    Announcer& a = *w.announcer;
    w.world.Step();
    int calls = 0;
    a.Announce("One", "", Color::red, [&calls] { ++calls; });
    // The callback is due after 0.3 + 0.5 = 0.8 s: not yet at 0.7 s, but done at 0.9 s.
    w.world.StepSeconds(0.7);  // splash 0.3 s, flash 0.5 s
    EXPECT_EQ(calls, 0);
    w.world.StepSeconds(0.2);
    EXPECT_EQ(calls, 1);
    a.Announce("Two", "", Color::blue, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(a.titleText->text, "Two");
    // A replacement starts from the beginning, with an empty band and the title at its largest,
    // whatever the previous announcement had reached.
    EXPECT_EQ(a.backgroundImage->fillAmount, 0);
    EXPECT_EQ(a.titleText->GetTransform().LocalScale().x, a.titleMaxScale);
}

TEST(Announcer, LevelUpReadsTheEntriesAroundTheLevel) {
    EndWorld w;
    w.world.Step();
    w.xp->LevelUp.Invoke(7);
    EXPECT_EQ(w.announcer->titleText->text, "Level up!");
    EXPECT_EQ(w.announcer->descText->text, "You reached level 7!");
    EXPECT_EQ(Announcer::LevelUpText(7), LangAdapter::FindEntry("Gameplay", "LevelUp_start").value() + "7" +
                                             LangAdapter::FindEntry("Gameplay", "LevelUp_end").value());
    // The level stands between two entries, so a language can put words before and after the
    // number as its grammar needs.
    LangAdapter::SetLanguage(LangAdapter::Language::Korean);
    EXPECT_EQ(Announcer::LevelUpText(7), "레벨 7 달성!");
    // The language is set through a static call and not through this world, so it is put back for
    // whatever runs next.
    LangAdapter::SetLanguage(LangAdapter::Language::English);
}

TEST(Announcer, MissionCompleteHasATitleOnly) {
    EndWorld w;
    w.world.Step();
    // Three kills complete the mission, and the announcement is up within the same call, with no
    // frame in between.
    w.Kill(3);
    EXPECT_EQ(w.announcer->titleText->text, "Mission complete!");
    EXPECT_EQ(w.announcer->descText->text, "");
    EXPECT_EQ(w.announcer->backgroundImage->color, w.announcer->missionCompleteColor);
}

TEST(Announcer, AnItemDescriptionIsCutAtItsFirstFullStop) {
    struct Case {
        const char* text;
        const char* first;
    };
    // The full stop itself is dropped, a text without one is kept whole, and a lone full stop
    // leaves nothing.
    for (const Case& c : {Case{"Recurve bow. Its curled tips steady the aim.", "Recurve bow"},
                          Case{"No full stop here", "No full stop here"}, Case{"", ""}, Case{".", ""}})
        EXPECT_EQ(Announcer::FirstSentence(c.text), c.first) << c.text;
}

// The menu: a newly unlocked item is announced once, with the first sentence of its description.
TEST(Announcer, TheMenuAnnouncesANewItemAndNothingWithoutOne) {
    for (const bool unlocked : {true, false}) {
        SCOPED_TRACE(unlocked ? "new item" : "none");
        EndWorld w({.sceneName = "Menu"});
        if (unlocked) w.inventory->AddProgress(w.reward, 1);
        // Just past a one-second delay, like the one before a mission is named.
        w.world.StepSeconds(1.1);
        Announcer& a = *w.announcer;
        EXPECT_EQ(a.Announcing(), unlocked);
        if (!unlocked) continue;
        EXPECT_EQ(a.titleText->text, "New item!");
        EXPECT_EQ(a.descText->text, "Recurve bow");
        EXPECT_EQ(a.backgroundImage->color, a.newItemColor);
        // The announcer has already taken the item, so asking again yields null and it can't be
        // announced twice.
        EXPECT_EQ(w.inventory->GetRecentlyUnlockedItem(), nullptr);  // handed out once
    }
}

}  // namespace
}  // namespace bf::test
