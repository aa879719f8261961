/*
 * Checks the mission goals: counting, completing, failing by death, reviving, and the label or bar
 * that shows the progress. GoalWorld holds one goal of the chosen kind and counts its completed
 * and failed signals. Values arrive either straight through AddValue or, in ZoneWorld, from a
 * GoalZone that adds time while the player stands inside. Several tests need the curtain, which
 * opens during the first 1.2 seconds and later delays the reward.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GoalWorld.h"
#include "game/localization/LangAdapter.h"
#include "game/missions/GoalZone.h"
#include "game/missions/NPC.h"

namespace bf {
namespace {

using test::GoalOptions;
using test::GoalWorld;

// Takes the caption from the language table, so the expected labels hold in whichever language is
// loaded.
std::string Caption() { return LangAdapter::FindEntry("Goals", "Kills").value_or("?"); }

TEST(GoalKills, CountsUpToTheTargetAndCompletesOnce) {
    GoalWorld w({.type = GoalType::Kills, .target = 10, .curtain = true});
    w.world.StepSeconds(1.2);  // the curtain has opened
    ASSERT_FALSE(Caption().empty());
    EXPECT_EQ(w.label->text, Caption() + "0/10");
    // A kill goal's progress runs one ahead of its count: (0 + 1) / 10 at the start, and (10 + 1)
    // / 10 = 1.1 when it is complete.
    EXPECT_FLOAT_EQ(w.goal->Progress(), 0.1f);
    for (int kill = 1; kill <= 9; ++kill) {
        w.goal->AddValue(GoalType::Kills, 1);
        EXPECT_EQ(w.label->text, Caption() + std::to_string(kill) + "/10");
    }
    EXPECT_EQ(w.completed, 0);
    w.goal->AddValue(GoalType::Kills, 1);
    EXPECT_TRUE(w.goal->IsComplete());
    EXPECT_EQ(w.label->text, "");
    EXPECT_EQ(w.completed, 1);
    EXPECT_FLOAT_EQ(w.goal->Progress(), 1.1f);
    w.goal->AddValue(GoalType::Kills, 1);
    w.Die();  // fail signals after completion are ignored
    EXPECT_EQ(w.completed, 1);
    EXPECT_EQ(w.failed, 0);
    EXPECT_FALSE(w.goal->IsFailed);
    // The eleventh kill came after completion and is not counted.
    EXPECT_FLOAT_EQ(w.goal->CurrentValue(), 10);
    // The curtain covers the screen for a second, then the reward is shown.
    ASSERT_TRUE(Curtain::Instance);
    EXPECT_FALSE(Curtain::Instance->Opened());
    // Checked on both sides of the one-second wait: nothing at 0.8 s, the statistics at 1.2 s.
    w.world.StepSeconds(0.8);
    EXPECT_EQ(w.end->StatsShownCount(), 0);
    w.world.StepSeconds(0.4);
    EXPECT_EQ(w.end->StatsShownCount(), 1);
}

// A goal takes only values of its own kind; the others leave it at 0.
TEST(GoalBase, ValuesOfAnotherKindAreIgnored) {
    GoalWorld kills({.type = GoalType::Kills});
    GoalWorld zone({.type = GoalType::StayAtPosition});
    kills.world.Step();
    kills.goal->AddValue(GoalType::StayAtPosition, 5);
    kills.goal->AddValue(GoalType::Escort, 5);
    EXPECT_EQ(kills.goal->CurrentValue(), 0);
    zone.goal->AddValue(GoalType::Kills, 5);
    EXPECT_EQ(zone.goal->CurrentValue(), 0);
    // Negative values are allowed; the value never drops below 0.
    kills.goal->AddValue(GoalType::Kills, 2);
    // 2 - 5 stops at 0 and does not become -3.
    kills.goal->AddValue(GoalType::Kills, -5);
    EXPECT_EQ(kills.goal->CurrentValue(), 0);
}

// A death signals failure once, until a resurrection clears it; the next death then counts again.
// The collected value of 3 survives, and the label or bar is hidden on failure and shown again on
// revival.
TEST(GoalBase, DeathFailsAndResurrectionRevivesEveryKind) {
    for (GoalType type : {GoalType::Kills, GoalType::StayAtPosition, GoalType::Escort}) {
        SCOPED_TRACE(static_cast<int>(type));
        GoalWorld w({.type = type, .target = 10});
        w.world.Step();
        w.goal->AddValue(type, 3);
        w.Die();
        EXPECT_TRUE(w.goal->IsFailed);
        EXPECT_EQ(w.failed, 1);
        w.Die();  // already failed
        EXPECT_EQ(w.failed, 1);
        w.Resurrect();
        EXPECT_FALSE(w.goal->IsFailed);
        EXPECT_EQ(w.goal->CurrentValue(), 3);
        if (type == GoalType::Kills) {
            EXPECT_EQ(w.label->text, Caption() + "3/10");
        }
        if (type == GoalType::StayAtPosition) {
            EXPECT_TRUE(w.Bar().fillText->Enabled());
        }
        w.Die();
        EXPECT_TRUE(w.goal->IsFailed);
        EXPECT_EQ(w.failed, 2);
        if (type == GoalType::Kills) {
            EXPECT_EQ(w.label->text, "");
        }
        if (type == GoalType::StayAtPosition) {
            EXPECT_FALSE(w.Bar().fillText->Enabled());
        }
    }
}

// Separates being complete from being paid: 2.5 of 2 arrives while the goal is failed, so
// IsComplete turns true but the completed signal and the curtain stay away. Reviving afterwards
// does not make up for them.
TEST(GoalBase, ATargetReachedWhileFailedPaysNothing) {
    GoalWorld w({.type = GoalType::StayAtPosition, .target = 2, .curtain = true});
    w.world.StepSeconds(1.2);
    w.Die();
    // Values still count while failed; the goal is complete, but nothing follows.
    w.goal->AddValue(GoalType::StayAtPosition, 2.5f);
    EXPECT_TRUE(w.goal->IsComplete());
    EXPECT_GT(w.goal->Progress(), 1.0f);
    EXPECT_EQ(w.completed, 0);
    EXPECT_TRUE(Curtain::Instance->Opened());
    w.Resurrect();
    w.world.StepSeconds(1.5);
    EXPECT_FALSE(w.goal->IsFailed);
    EXPECT_EQ(w.completed, 0);
    EXPECT_EQ(w.end->StatsShownCount(), 1);  // the death's statistics only: no reward followed
}

// The zone 3 m deep around z = 10, the archer walked in and out of it.
struct ZoneWorld : GoalWorld {
    // The frame of 0.125 s is a power of two, so adding it up has no rounding error and 15 seconds
    // give 15. Without the background the bar lacks one of its pieces.
    ZoneWorld(bool background = true)
        : GoalWorld({.type = GoalType::StayAtPosition, .target = 30, .background = background}, 0.125f) {
        SceneObject& z = world.Create("Zone");
        z.GetTransform().SetPosition({4, 0, 10});
        // A child of the zone, so its highlight heights are local to the zone: 0.2 with the player
        // inside, -1 outside.
        marker = &world.Create("Marker", &z.GetTransform()).GetTransform();
        zone = &z.AddComponent<GoalZone>();
        // Inside means a z from 8.5 to 11.5, both ends included.
        zone->radius = 1.5f;
        zone->hightlight = marker;
        zone->insideHighlightYPos = 0.2f;
        zone->outsideHighlightYPos = -1;
        zone->reactSpeed = 4;
    }
    void StandAt(float z) { player->GetTransform().SetPosition({0, 0, z}); }
    GoalZone* zone = nullptr;
    Transform* marker = nullptr;
};

// Three seconds outside add nothing, 15 s on the edge fill half of the 30 s target, and 5 s
// outside leave that as it is. Another 15 s inside complete the goal and hide the bar.
TEST(GoalZone, FillsWhileInsideAndPausesOutside) {
    ZoneWorld w;
    w.StandAt(0);
    w.world.Step();
    EXPECT_EQ(w.Bar().fillText->text, "0%");
    w.world.StepSeconds(3);
    EXPECT_EQ(w.goal->CurrentValue(), 0);
    EXPECT_NEAR(w.marker->LocalPosition().y, -1, 1e-3f);
    w.StandAt(11.5f);  // on the edge counts as inside; x and height do not matter
    w.world.StepSeconds(15);
    EXPECT_FLOAT_EQ(w.goal->CurrentValue(), 15);
    EXPECT_EQ(w.Bar().fillText->text, "50%");
    EXPECT_FLOAT_EQ(w.Bar().fillImage->fillAmount, 0.5f);
    EXPECT_NEAR(w.marker->LocalPosition().y, 0.2f, 1e-3f);
    w.StandAt(12);  // left: the count pauses, nothing resets it
    w.world.StepSeconds(5);
    EXPECT_FLOAT_EQ(w.goal->CurrentValue(), 15);
    w.StandAt(9);
    w.world.StepSeconds(15);
    EXPECT_TRUE(w.goal->IsComplete());
    EXPECT_EQ(w.completed, 1);
    EXPECT_FALSE(w.Bar().fillText->Enabled());
    EXPECT_FALSE(w.Bar().fillImage->Enabled());
}

// Ten seconds count before the death and the other 20 after it, since the zone does not ask
// whether the player lives. The failed goal becomes complete but sends no completion and shows no
// statistics.
TEST(GoalZone, KeepsCountingForAPlayerWhoDiedInside) {
    ZoneWorld w;
    w.StandAt(10);
    w.world.StepSeconds(10);
    w.Die();
    w.world.StepSeconds(25);
    EXPECT_TRUE(w.goal->IsComplete());
    EXPECT_EQ(w.completed, 0);
    EXPECT_EQ(w.end->StatsShownCount(), 0);
}

// The bar stays hidden for the whole run, even after Resurrect, which would bring back a complete
// bar. The goal does not depend on it: one frame, 15 s and 16 s inside exceed the target of 30.
TEST(GoalFillBar, ABarWithAMissingPieceShowsNothingAndStillCompletes) {
    ZoneWorld w(false);
    w.StandAt(10);
    w.world.Step();
    EXPECT_FALSE(w.Bar().displayedValue);
    EXPECT_FALSE(w.Bar().fillText->Enabled());
    EXPECT_FALSE(w.Bar().fillImage->Enabled());
    w.world.StepSeconds(15);
    EXPECT_EQ(w.Bar().fillText->text, "");
    w.Die();
    w.Resurrect();
    EXPECT_FALSE(w.Bar().fillText->Enabled());
    w.world.StepSeconds(16);
    EXPECT_EQ(w.completed, 1);
}

}  // namespace
}  // namespace bf
