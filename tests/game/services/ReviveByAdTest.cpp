// A failed mission revived by our sponsored card through RewAd: waited out, the reward revives;
// closed early with a tap on its close button, nothing happens.
#include <gtest/gtest.h>

#include "../missions/GoalWorld.h"
#include "ServicesWorld.h"
#include "engine/data/Instantiate.h"
#include "engine/input/Input.h"
#include "engine/platform/ads/HouseUnitAds.h"
#include "engine/platform/ads/SponsoredCard.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "game/services/AdInitialize.h"
#include "game/services/RewAd.h"

namespace bf {
namespace {

constexpr float kWatch = 2;  // seconds of countdown on the card

struct AdMission {
    AdMission() {
        HouseAdSettings quick;
        quick.loadDelaySeconds = 0.5f;
        quick.watchSeconds = kWatch;
        quick.holdSeconds = 0.5f;
        AdNetworks::UseUnit(std::make_unique<HouseUnitAds>(quick));
        Scene& scene = w.world.GetScene();
        Instantiate(*Assets::Load<Template>("@templates/services/ads"), scene);
        w.world.Create("Services").AddComponent<AdInitialize>();
        canvas = &w.world.Create("End Screen Canvas").AddComponent<Canvas>();
        // What the end screen does with the reward after a failed mission.
        RewAd::Rewarded.Subscribe(canvas, [this] { w.Resurrect(); });
    }
    // Dies at 7 of 20 kills, once an ad is loaded.
    void FailTheMission() {
        w.world.StepSeconds(1);
        ASSERT_TRUE(RewAd::AdReady());
        w.goal->AddValue(GoalType::Kills, 7);
        w.Die();
        ASSERT_TRUE(w.goal->IsFailed);
    }
    void Tap(SceneObject& o) {
        const auto corners = dynamic_cast<UIRect&>(o.GetTransform()).WorldCorners();
        const Vector3 at = (corners[0] + corners[2]) * 0.5f;
        Input::InjectTouchDown(0, {at.x, at.y});
        w.world.Step();
        Input::InjectTouchUp(0, {at.x, at.y});
        w.world.Step();
    }

    test::SystemLocale english{"en_US.UTF-8"};
    test::GoalWorld w{{.type = GoalType::Kills, .target = 20}};
    Canvas* canvas = nullptr;
};

TEST(ReviveByAd, WaitingOutTheCardRevivesTheFailedMission) {
    AdMission m;
    m.FailTheMission();
    RewAd::ShowAd(m.canvas);
    ASSERT_NE(SponsoredCard::Showing(), nullptr);
    EXPECT_FALSE(m.canvas->Enabled());
    m.w.world.StepSeconds(kWatch * 0.5);
    EXPECT_TRUE(m.w.goal->IsFailed);
    m.w.world.StepSeconds(kWatch * 0.5 + 0.3);  // the countdown ends; the reward 0.1 s later
    EXPECT_FALSE(m.w.goal->IsFailed);
    EXPECT_EQ(m.w.goal->CurrentValue(), 7);
    m.w.world.StepSeconds(0.5);  // the card closes itself
    EXPECT_EQ(SponsoredCard::Showing(), nullptr);
    EXPECT_TRUE(m.canvas->Enabled());
}

TEST(ReviveByAd, ClosingTheCardEarlyGivesNothing) {
    AdMission m;
    m.FailTheMission();
    RewAd::ShowAd(m.canvas);
    SponsoredCard* card = SponsoredCard::Showing();
    ASSERT_NE(card, nullptr);
    m.w.world.StepSeconds(kWatch * 0.4);
    m.Tap(*card->CloseButton());
    EXPECT_EQ(SponsoredCard::Showing(), nullptr);
    EXPECT_TRUE(m.canvas->Enabled());
    m.w.world.StepSeconds(kWatch + 1);
    EXPECT_TRUE(m.w.goal->IsFailed);
    EXPECT_TRUE(RewAd::AdReady());  // the next ad is loaded: the player may try again
}

}  // namespace
}  // namespace bf
