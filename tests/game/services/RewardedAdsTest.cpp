/*
 * Tests rewarded ads over two networks, chosen by the system language: Russian goes through
 * AltAdsManager and the placement network, other languages through RewAd and the unit network.
 * AdsWorld replaces both networks with fakes, so a test plays the network's part itself by
 * completing the start, earning, closing or failing. The usual path is start, load, show, reward,
 * close and load again. The two managers have separate static Rewarded events, and the fixture
 * counts them apart to show which one paid. Tests that stop the clock must leave Time::timeScale
 * at 1.
 */
#include <gtest/gtest.h>

#include "ServicesWorld.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/ads/HouseUnitAds.h"
#include "engine/ui/Canvas.h"
#include "game/services/AdInitialize.h"
#include "game/services/AltAdsManager.h"
#include "game/services/RewAd.h"
#include "game/ui/BlocksPause.h"

namespace bf {
namespace {

// The fakes belong to AdNetworks once moved in; the fixture keeps plain pointers taken before the
// move, to steer them and read what they recorded. The managers and the canvas are held by plain
// pointers too, so a test that has one destroyed must not use its pointer afterwards.
struct AdsWorld {
    explicit AdsWorld(const char* locale, float frameTime = 0.02f) : locale(locale), world(Options(frameTime)) {
        auto u = std::make_unique<test::FakeUnitAds>();
        unit = u.get();
        AdNetworks::UseUnit(std::move(u));
        auto p = std::make_unique<test::FakePlacementAds>();
        placement = p.get();
        AdNetworks::UsePlacement(std::move(p));
        SceneObject& ads = world.Create("Ads");
        rewAd = &ads.AddComponent<RewAd>();
        alt = &ads.AddComponent<AltAdsManager>();
        world.Create("Services").AddComponent<AdInitialize>();
        canvas = &world.Create("End Screen Canvas").AddComponent<Canvas>();
        listener = &world.Create("Listener");
        RewAd::Rewarded.Subscribe(listener, [this] { ++rewarded; });
        AltAdsManager::Rewarded.Subscribe(listener, [this] { ++altRewarded; });
    }
    static test::World::Options Options(float frameTime) {
        // Begins with the usual game options and changes the frame time alone, since the reward
        // delay is measured in frames of known length.
        test::World::Options o = test::GameOptions();
        o.frameTime = frameTime;
        return o;
    }
    // The network's start completes: the rewarded ad is made and loaded.
    void Start() {
        // The step lets AdInitialize ask the network to start; Complete then answers for the
        // network. Without the step there would be no request to answer.
        world.Step(1);
        unit->Complete();
    }

    // Declared before world, because members are built in this order: the language must be in
    // place before the world that chooses a network by it.
    test::SystemLocale locale;
    test::World world;
    test::FakeUnitAds* unit = nullptr;
    test::FakePlacementAds* placement = nullptr;
    RewAd* rewAd = nullptr;
    AltAdsManager* alt = nullptr;
    Canvas* canvas = nullptr;
    SceneObject* listener = nullptr;
    int rewarded = 0, altRewarded = 0;
};

TEST(RewardedAds, RussianUsesThePlacementNetworkAndKeepsTheCanvas) {
    AdsWorld w("ru_RU.UTF-8");
    w.world.Step(2);
    EXPECT_EQ(w.unit->initializations, 0);  // AdInitialize does nothing
    EXPECT_EQ(w.rewAd->rewardedAd, nullptr);
    EXPECT_EQ(w.placement->initializations, 1);
    EXPECT_EQ(w.placement->gameId, "3316512");  // the project's ids when the scene names none
    EXPECT_TRUE(w.placement->testMode);
    EXPECT_EQ(w.placement->listener, w.alt);

    EXPECT_TRUE(RewAd::AdReady());
    RewAd::ShowAd(w.canvas);
    EXPECT_EQ(w.placement->shown, (std::vector<std::string>{"rewardedVideo"}));
    // On this network the canvas stays enabled during the show, unlike the unit network, where
    // ShowAd disables it until the ad closes.
    EXPECT_TRUE(w.canvas->Enabled());

    w.placement->ready = false;  // nothing ready: nothing shows
    EXPECT_FALSE(RewAd::AdReady());
    RewAd::ShowAd(w.canvas);
    EXPECT_EQ(w.placement->shown.size(), 1u);
}

TEST(RewardedAds, OtherLanguagesDropThePlacementManager) {
    AdsWorld w("de_DE.UTF-8");
    w.Start();
    w.world.Step(1);
    EXPECT_EQ(w.placement->initializations, 0);
    // Looks the component up in the scene again instead of using w.alt, which points to a
    // component that has been removed by now.
    EXPECT_EQ(w.listener->GetScene().Find("Ads")->GetComponent<AltAdsManager>(), nullptr);
    EXPECT_FALSE(AltAdsManager::instance);
    EXPECT_EQ(w.unit->unitIds, (std::vector<std::string>{"bowfront-rewarded-android-01"}));
    EXPECT_TRUE(w.rewAd->IsLoaded());
}

TEST(RewardedAds, ALaterCopyRemovesItselfAndTheFirstOutlivesTheScene) {
    for (const char* locale : {"ru_RU.UTF-8", "en_GB.UTF-8"}) {
        SCOPED_TRACE(locale);
        AdsWorld w(locale);
        w.world.Step(1);
        // The second object gets the same two managers. They remove themselves but leave the
        // object, which is why its components can still be asked for.
        SceneObject& copy = w.world.Create("Ads Again");
        copy.AddComponent<RewAd>();
        copy.AddComponent<AltAdsManager>();
        w.world.Step(1);
        EXPECT_EQ(copy.GetComponent<RewAd>(), nullptr);
        EXPECT_EQ(copy.GetComponent<AltAdsManager>(), nullptr);
        EXPECT_EQ(RewAd::instance.Get(), w.rewAd);
        // Opening another scene would take ordinary objects with it; the instance must still be
        // the first manager afterwards.
        w.world.GetEngine().NewEmptyScene("Next");
        w.world.Step(1);
        EXPECT_EQ(RewAd::instance.Get(), w.rewAd);
        // In the other language the placement manager has already removed itself, so its survival
        // can be checked in Russian alone. The std::string makes this a comparison of text, not of
        // pointers.
        if (std::string(locale) == "ru_RU.UTF-8") {
            EXPECT_EQ(AltAdsManager::instance.Get(), w.alt);
        }
    }
}

TEST(RewardedAds, TheRewardComesATenthOfASecondLaterEvenWithTimeStopped) {
    AdsWorld w("en_US.UTF-8", 0.02f);
    w.Start();
    RewAd::ShowAd(w.canvas);
    ASSERT_TRUE(w.unit->last->shown);
    EXPECT_FALSE(w.canvas->Enabled());
    // With game time stopped, a delay counted in scaled time would never run out, so the reward
    // has to be timed in real time: not yet after 0.06 s, paid by 0.14 s.
    Time::timeScale = 0;
    w.unit->last->Earn();
    w.unit->last->Earn();  // a repeated notice pays nothing more
    EXPECT_EQ(w.rewarded, 0);
    w.world.Step(3);  // 0.06 s
    EXPECT_EQ(w.rewarded, 0);
    w.world.Step(4);  // 0.14 s
    EXPECT_EQ(w.rewarded, 1);
    w.unit->last->Close();
    EXPECT_TRUE(w.canvas->Enabled());
    EXPECT_TRUE(w.rewAd->IsLoaded());  // the next one is loading (at once here)
    w.unit->last->Earn();  // a notice for a show nobody asked for
    w.world.Step(10);
    EXPECT_EQ(w.rewarded, 1);
    EXPECT_EQ(w.altRewarded, 0);
    Time::timeScale = 1;
}

TEST(RewardedAds, ATapBeforeTheNetworkStartedOrWithoutAdIsNotLoaded) {
    AdsWorld w("en_US.UTF-8");
    RewAd::ShowAd(w.canvas);  // before the network's start
    EXPECT_TRUE(w.canvas->Enabled());
    EXPECT_FALSE(RewAd::AdReady());
    w.Start();
    EXPECT_TRUE(RewAd::AdReady());
    w.unit->fills = false;
    // Asks for a new ad that the network does not fill, so the earlier loaded one no longer counts
    // and ShowAd must leave the canvas alone.
    w.rewAd->Init();  // no fill this time
    RewAd::ShowAd(w.canvas);
    EXPECT_TRUE(w.canvas->Enabled());
    EXPECT_FALSE(w.unit->last->shown);
    Destroy(w.rewAd);
    w.world.Step(1);
    RewAd::ShowAd(w.canvas);  // no ad object at all
    EXPECT_TRUE(w.canvas->Enabled());
}

TEST(RewardedAds, InitLetsThePreviousAdGoAndTheCanvasMayBeGone) {
    AdsWorld w("en_US.UTF-8");
    w.Start();
    w.rewAd->Init();
    w.rewAd->Init();
    // Start made one ad and the two calls made two more; one alive means each Init released the ad
    // before it.
    EXPECT_EQ(w.unit->alive, 1);
    RewAd::ShowAd(w.canvas);
    // The canvas goes away while the ad is showing, so RewAd must not rely on it still existing
    // when the ad closes.
    Destroy(&w.canvas->Owner());
    w.world.Step(1);
    w.unit->last->Close();  // nothing to enable again, and no crash
    EXPECT_FALSE(w.rewAd->canvas);
    EXPECT_EQ(w.rewarded, 0);
}

TEST(RewardedAds, ClosedBeforeTheRewardReloadsWithoutReward) {
    // Uses the real house ads with their sponsored card instead of the fakes. As in AdsWorld, the
    // language is set before the world is made.
    test::SystemLocale english("en_US.UTF-8");
    test::World world(test::GameOptions([] {
        test::World::Options o;
        o.frameTime = 0.05f;
        return o;
    }()));
    HouseAdSettings quick;
    quick.loadDelaySeconds = 0.5f;
    quick.watchSeconds = 2;
    AdNetworks::UseUnit(std::make_unique<HouseUnitAds>(quick));
    SceneObject& ads = world.Create("Ads");
    RewAd& rewAd = ads.AddComponent<RewAd>();
    world.Create("Services").AddComponent<AdInitialize>();
    Canvas& canvas = world.Create("Canvas").AddComponent<Canvas>();
    int rewarded = 0;
    RewAd::Rewarded.Subscribe(&ads, [&] { ++rewarded; });
    // 14 frames of 0.05 s are 0.7 s, enough for the load delay of 0.5 s.
    world.Step(14);
    ASSERT_TRUE(rewAd.IsLoaded());
    RewAd::ShowAd(&canvas);
    EXPECT_FALSE(canvas.Enabled());
    ASSERT_NE(SponsoredCard::Showing(), nullptr);
    EXPECT_TRUE(BlocksPause::Any());  // never paused over the card
    // Half a second into a countdown of 2 s, so the card is closed before the reward is earned.
    world.Step(10);
    SponsoredCard::Showing()->Close();
    EXPECT_FALSE(BlocksPause::Any());
    EXPECT_TRUE(canvas.Enabled());
    EXPECT_FALSE(rewAd.IsLoaded());  // loading the next
    // Three more seconds outlast both the load delay and the rest of the countdown: a reward that
    // was merely late would show up here, and the next ad has time to load.
    world.Step(60);
    EXPECT_EQ(rewarded, 0);
    EXPECT_TRUE(rewAd.IsLoaded());
}

// The Russian setup after one step, when AltAdsManager has started and listens to the placement
// network.
struct PlacementWorld : AdsWorld {
    PlacementWorld() : AdsWorld("ru_RU.UTF-8") { world.Step(1); }
    // Asks for the show, then delivers the network's start notice by hand. The request makes a
    // reward due, the notice stops time, and a test ends the show with OnAdFinished or OnAdError.
    void Play() {
        AltAdsManager::ShowRewarded();
        alt->OnAdStarted("rewardedVideo");
    }
};

TEST(AltAdsManager, StopsTimeWhileItPlaysAndRewardsOnlyTheRewardedPlacementWatchedWhole) {
    PlacementWorld w;
    w.Play();
    EXPECT_EQ(Time::timeScale, 0);
    w.alt->OnAdFinished("rewardedVideo", PlacementResult::Finished);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_EQ(w.altRewarded, 1);
    w.alt->OnAdFinished("rewardedVideo", PlacementResult::Finished);  // repeated: nothing more
    EXPECT_EQ(w.altRewarded, 1);

    w.Play();
    // Watched to the end, but for another placement, so nothing is paid.
    w.alt->OnAdFinished("interstitial", PlacementResult::Finished);
    EXPECT_EQ(w.altRewarded, 1);

    // A new show is needed for the skipped case: without a pending one, the missing reward would
    // prove nothing about skipping.
    w.Play();
    w.alt->OnAdFinished("rewardedVideo", PlacementResult::Skipped);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_EQ(w.altRewarded, 1);
    EXPECT_EQ(w.rewarded, 0);
}

TEST(AltAdsManager, AnAdThatStartsAndThenOnlyFailsResumesTime) {
    PlacementWorld w;
    w.alt->OnAdError("not ready");  // before any start: the time scale is left alone
    EXPECT_EQ(Time::timeScale, 1);
    w.Play();
    // No finish notice follows an error like this, so the error itself has to set time going again
    // or the game would stay frozen.
    w.alt->OnAdError("the player went away");
    EXPECT_EQ(Time::timeScale, 1);
    w.alt->OnAdFinished("rewardedVideo", PlacementResult::Finished);  // no show is pending any more
    EXPECT_EQ(w.altRewarded, 0);
}

}  // namespace
}  // namespace bf
