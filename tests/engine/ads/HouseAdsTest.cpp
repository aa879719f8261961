/*
 * Runs the built-in test ads through both of their interfaces, a unit ad object with callbacks and
 * a placement service with a listener, against a headless world whose clock moves only when a test
 * steps it. An ad loads after a delay, shows a card that counts down in the scene, and reports how
 * the card ended. Each test drives that path to a different end and compares the whole list of
 * notices, so a missing, repeated or misordered notice fails as well as a wrong one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "World.h"
#include "alloc/AllocationCounter.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/ads/AdNetworks.h"
#include "engine/platform/ads/HousePlacementAds.h"
#include "engine/platform/ads/HouseUnitAds.h"
#include "engine/ui/Canvas.h"

namespace bf {
namespace {

// Seconds per frame. Every step count below is a time divided by this: 12 frames are 0.6 s, 40
// frames are 2 s.
constexpr float kFrame = 0.05f;

// In frames of 0.05 s the load takes 10, the watching 20 and the hold 4, so a card left alone is
// gone about 24 frames after it is shown. The step counts in the tests stay a few frames clear of
// these limits; changing a time here means checking them all again.
HouseAdSettings Quick(float fill = 1) {
    HouseAdSettings s;
    s.fillRate = fill;
    s.loadDelaySeconds = 0.5f;
    s.watchSeconds = 1;
    s.holdSeconds = 0.2f;
    return s;
}

test::World::Options Headless() {
    test::World::Options o;
    o.installSystems = true;
    o.frameTime = kFrame;
    return o;
}

// Installs a unit network, creates one ad from it and records the ad's callbacks in order. The
// world comes first among the members, so it is built before the ad and destroyed after it.
struct UnitAdFixture {
    test::World world{Headless()};
    HouseUnitAds* network = nullptr;
    std::unique_ptr<RewardedUnitAd> ad;
    std::vector<std::string> notices;

    explicit UnitAdFixture(float fill = 1) {
        auto n = std::make_unique<HouseUnitAds>(Quick(fill), true);
        // The pointer is taken before the move: AdNetworks owns the network from the next line on,
        // and the fixture only borrows it.
        network = n.get();
        AdNetworks::UseUnit(std::move(n));
        ad = network->CreateRewardedAd("unit-1");
        ad->onAdClosed = [this] { notices.push_back("closed"); };
        ad->onUserEarnedReward = [this](const AdReward&) { notices.push_back("earned"); };
    }
    // Members are destroyed in reverse order, which would take the notices away before the ad
    // whose callbacks write to them. Dropping the ad here keeps the list alive for as long as the
    // ad is.
    ~UnitAdFixture() { ad.reset(); }

    // Loads, waits out the load and shows the card.
    void LoadAndShow() {
        ad->LoadAd(AdRequest{});
        world.Step(12);
        // A failed ASSERT returns from this helper only, not from the test that called it, so the
        // tests that need a card check for it themselves.
        ASSERT_TRUE(ad->IsLoaded());
        ad->Show();
    }
};

TEST(HouseUnitAds, InitialisesOnTheNextFrameAndLoadsAfterTheDelay) {
    UnitAdFixture f;
    bool started = false;
    f.network->Initialize([&](const AdInitStatus& s) { started = s.ready; });
    EXPECT_FALSE(started);  // never inside the call
    f.world.Step(1);
    EXPECT_TRUE(started);

    f.ad->LoadAd(AdRequest{});
    EXPECT_FALSE(f.ad->IsLoaded());
    f.ad->Show();  // not loaded: nothing shows
    EXPECT_EQ(SponsoredCard::Showing(), nullptr);
    // 6 frames are 0.3 s, short of the 0.5 s delay; the next 6 bring it to 0.6 s, past it.
    f.world.Step(6);
    EXPECT_FALSE(f.ad->IsLoaded());
    f.world.Step(6);
    EXPECT_TRUE(f.ad->IsLoaded());
}

TEST(HouseUnitAds, WatchedToTheEndRewardsThenClosesItself) {
    UnitAdFixture f;
    f.LoadAndShow();
    SponsoredCard* card = SponsoredCard::Showing();
    ASSERT_NE(card, nullptr);
    // Showing uses the loaded ad up; another show would need another load.
    EXPECT_FALSE(f.ad->IsLoaded());
    // The card is a canvas over everything the scene has.
    std::vector<Canvas*> shown;
    CanvasList::Of(f.world.GetScene()).DrawOrder(shown);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back()->Owner().Name(), "SponsoredCard");

    f.world.Step(10);  // 0.5 s: halfway
    EXPECT_TRUE(f.notices.empty());
    f.world.Step(12);  // past 1 s: the reward, the card still up for its hold
    EXPECT_EQ(f.notices, (std::vector<std::string>{"earned"}));
    EXPECT_NE(SponsoredCard::Showing(), nullptr);
    // 28 frames since the show are 1.4 s, past the 1.2 s of watching and hold together.
    f.world.Step(6);
    EXPECT_EQ(f.notices, (std::vector<std::string>{"earned", "closed"}));
    EXPECT_EQ(SponsoredCard::Showing(), nullptr);
    // The card stops counting as showing when it closes, but its scene object is given one more
    // frame to go.
    f.world.Step(1);
    EXPECT_EQ(f.world.GetScene().Find("SponsoredCard"), nullptr);
}

TEST(HouseUnitAds, FramesWithTheCardUpAllocateNothing) {
    UnitAdFixture f;
    f.LoadAndShow();
    f.world.Step(2);  // the card's first layout
    // Counting starts where this object is made, so it has to come after the steps that lay the
    // card out. The 8 frames run from 0.1 s to 0.5 s, clear of a change of the countdown's second.
    test::CountAllocations count;
    f.world.Step(8);  // 0.4 s within one whole second of the countdown
    EXPECT_EQ(count.Count(), 0);
}

TEST(HouseUnitAds, ACardThatCannotOpenStillReportsTheAdClosed) {
    UnitAdFixture f;
    // Declared after the fixture, so this card goes before the world does.
    SponsoredCard other;  // another card is up already
    ASSERT_TRUE(other.Open(5, 0, false, nullptr, nullptr));
    f.LoadAndShow();
    EXPECT_EQ(f.notices, (std::vector<std::string>{"closed"}));
    EXPECT_EQ(SponsoredCard::Showing(), &other);
}

TEST(HouseUnitAds, ClosedEarlyOnlyCloses) {
    UnitAdFixture f;
    f.LoadAndShow();
    f.world.Step(5);
    ASSERT_NE(SponsoredCard::Showing(), nullptr);
    SponsoredCard::Showing()->Close();
    // 2 s more, well past the point where the reward would have come, so a late reward or a second
    // close would show in the list.
    f.world.Step(40);
    EXPECT_EQ(f.notices, (std::vector<std::string>{"closed"}));
}

TEST(HouseUnitAds, NoFillNeverLoads) {
    UnitAdFixture f(0);
    f.ad->LoadAd(AdRequest{});
    // Four times the load delay: the ad is not merely late.
    f.world.Step(40);
    EXPECT_FALSE(f.ad->IsLoaded());
}

TEST(HouseUnitAds, ASceneChangeUnderTheCardClosesWithoutReward) {
    UnitAdFixture f;
    f.LoadAndShow();
    f.world.Step(2);
    // The card's scene goes away after 0.1 s. The ad must still report the close, or a game
    // waiting for it would wait forever, but it must not report a reward.
    f.world.GetEngine().NewEmptyScene("Next");
    f.world.Step(40);
    EXPECT_EQ(f.notices, (std::vector<std::string>{"closed"}));
}

// Writes each call down as one string, so a test can compare the calls and their order at once.
// Errors leave out the message, which keeps the tests free of its wording.
struct Listener : PlacementAdListener {
    std::vector<std::string> heard;
    void OnAdReady(const std::string& id) override { heard.push_back("ready " + id); }
    void OnAdError(const std::string&) override { heard.push_back("error"); }
    void OnAdStarted(const std::string& id) override { heard.push_back("started " + id); }
    void OnAdFinished(const std::string& id, PlacementResult r) override {
        heard.push_back("finished " + id + " " +
                        (r == PlacementResult::Finished ? "finished" : r == PlacementResult::Skipped ? "skipped" : "failed"));
    }
};

TEST(HousePlacementAds, ReportsReadyStartedAndTheResult) {
    test::World world(Headless());
    HousePlacementAds ads(Quick());
    Listener listener;
    ads.SetListener(&listener);
    EXPECT_FALSE(ads.IsReady("rewardedVideo"));  // not initialised
    ads.Initialize("game-7", true);
    EXPECT_TRUE(ads.TestMode());
    EXPECT_FALSE(ads.IsReady("rewardedVideo"));
    // The service has its own clock, so each frame steps the world, where the card lives, and then
    // ticks the ads by the same time.
    for (int i = 0; i < 12; ++i) {
        world.Step(1);
        ads.Tick(kFrame);
    }
    ASSERT_TRUE(ads.IsReady("rewardedVideo"));
    ads.Show("rewardedVideo");
    EXPECT_FALSE(ads.IsReady("rewardedVideo"));  // one at a time
    for (int i = 0; i < 30; ++i) {
        world.Step(1);
        ads.Tick(kFrame);
    }
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"ready rewardedVideo", "started rewardedVideo", "finished rewardedVideo finished"}));

    // Not ready: an error and nothing starts.
    listener.heard.clear();
    // The card took about 24 of the 30 frames. The next ad loads by itself after that, but the 6
    // frames left are 0.3 s of its 0.5 s, so the placement is not ready yet.
    ads.Show("rewardedVideo");
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"error"}));
}

TEST(HousePlacementAds, ClosedEarlyIsSkippedAndASceneChangeIsAnError) {
    test::World world(Headless());
    HousePlacementAds ads(Quick());
    Listener listener;
    ads.SetListener(&listener);
    ads.Initialize("game-7", false);
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            world.Step(1);
            ads.Tick(kFrame);
        }
    };
    run(12);
    ads.Show("rewardedVideo");
    run(3);
    ASSERT_NE(SponsoredCard::Showing(), nullptr);
    SponsoredCard::Showing()->Close();
    // No new call asks for a load: 0.6 s after the skip the placement reports ready again by
    // itself.
    run(12);
    ads.Show("rewardedVideo");
    run(2);
    // Unlike a unit ad, which reports only the close, a placement whose scene is replaced reports
    // an error and no finish.
    world.GetEngine().NewEmptyScene("Next");
    run(2);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"ready rewardedVideo", "started rewardedVideo", "finished rewardedVideo skipped",
                                                        "ready rewardedVideo", "started rewardedVideo", "error"}));
}

}  // namespace
}  // namespace bf
