// The mission's pause on the range with the mission's screen: Escape, the back key, the HUD's
// button and a lost focus stop game time, zombies and arrows where they are, and resuming goes on
// from exactly there. Never over the curtain or a screen that blocks the pause.
#include <gtest/gtest.h>

#include <vector>

#include "RangeDriver.h"
#include "../game/zombies/ZombieWorld.h"
#include "World.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerRouter.h"
#include "game/GameTypes.h"
#include "game/player/Arrow.h"
#include "game/player/Player.h"
#include "game/ui/BlocksPause.h"
#include "game/ui/Curtain.h"
#include "game/ui/PauseMenu.h"
#include "game/zombies/Enemy.h"

namespace bf::test {
namespace {

struct Mission {
    Mission() : world(Options()), driver(world, Controls::Fingers) {
        Instantiate(*Assets::Load<Template>("@templates/missions/mission_ui"), world.GetScene());
        world.Step(90);  // both curtains have opened
        pause = PauseMenu::Instance.Get();
    }
    static World::Options Options() {
        World::Options o;
        o.installSystems = true;
        o.registerTypes = &RegisterGameTypes;
        o.loadScene = "Sandbox";
        o.seed = 11;
        return o;
    }
    void Press(const char* key) {
        Input::InjectKey(key, true);
        world.Step();
        Input::InjectKey(key, false);
        world.Step();
    }
    // Where every zombie and arrow is.
    std::vector<Vector3> Positions() {
        std::vector<Vector3> out;
        std::vector<Enemy*> zombies;
        world.GetScene().FindAll(zombies);
        for (Enemy* e : zombies) out.push_back(e->GetTransform().Position());
        std::vector<Arrow*> arrows;
        world.GetScene().FindAll(arrows);
        for (Arrow* a : arrows) out.push_back(a->GetTransform().Position());
        return out;
    }
    bool OverlayShown() { return pause->overlay && pause->overlay->ActiveInHierarchy(); }

    World world;
    RangeDriver driver;
    PauseMenu* pause = nullptr;
};

TEST(Pause, StopsGameTimeZombiesAndArrowsAndResumesFromExactlyThere) {
    Mission m;
    ASSERT_NE(m.pause, nullptr);
    // An arrow in the air and zombies on their way.
    BuildZombie(m.world, {.maxHealth = 3, .position = Vector3(0, 0, 12)});
    m.driver.Aim([] { return Vector3(0, 6, 30); }, Vector3(0), 30, 1);
    m.driver.Release();
    m.world.Step(3);
    std::vector<Arrow*> arrows;
    m.world.GetScene().FindAll(arrows);
    ASSERT_FALSE(arrows.empty()) << "no arrow in flight";

    m.Press("escape");
    ASSERT_TRUE(m.pause->Paused());
    EXPECT_TRUE(m.OverlayShown());
    EXPECT_EQ(Time::timeScale, 0);
    const std::vector<Vector3> before = m.Positions();
    const double gameTime = Time::time;
    m.world.Step(120);
    EXPECT_EQ(m.Positions(), before) << "something moved during the pause";
    EXPECT_EQ(Time::time, gameTime);
    EXPECT_TRUE(AudioSystem::Instance()->GroupHeld(AudioGroup::Effects));
    EXPECT_LT(AudioSystem::Instance()->GroupScale(AudioGroup::Music), 1) << "the music goes on, softer";

    // Escape again closes the overlay (the innermost panel): the frame it is read in has no
    // game time yet, so play goes on from exactly where it stood.
    Input::InjectKey("escape", true);
    m.world.Step();
    Input::InjectKey("escape", false);
    EXPECT_FALSE(m.pause->Paused());
    EXPECT_FALSE(m.OverlayShown());
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_EQ(m.Positions(), before);
    EXPECT_FALSE(AudioSystem::Instance()->GroupHeld(AudioGroup::Effects));
    EXPECT_EQ(AudioSystem::Instance()->GroupScale(AudioGroup::Music), 1);
    m.world.Step(10);
    EXPECT_NE(m.Positions(), before) << "play did not go on";
    EXPECT_GT(Time::time, gameTime);
}

TEST(Pause, TheBackKeyAndTheHudButtonPauseToo) {
    Mission m;
    m.Press("back");
    EXPECT_TRUE(m.pause->Paused());
    m.Press("back");
    EXPECT_FALSE(m.pause->Paused());

    // A tap on the pause button (top right), then on Resume.
    auto tap = [&](Vector2 p) {
        Input::InjectTouchDown(5, p);
        m.world.Step();
        Input::InjectTouchUp(5, p);
        m.world.Step();
    };
    Graphic* hit = PointerRouter::Current()->Raycast(m.world.GetScene(), Vector2(1280 - 62, 720 - 62));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Owner().Name(), "Pause Button");
    tap(Vector2(1280 - 62, 720 - 62));
    ASSERT_TRUE(m.pause->Paused());
    EXPECT_FALSE(m.pause->pauseButton->ActiveInHierarchy());
    EXPECT_FALSE(Player::Instance()->Enabled()) << "taps on the overlay must not aim";
    tap(Vector2(640, 360 + 130));  // Resume
    EXPECT_FALSE(m.pause->Paused());
    EXPECT_TRUE(Player::Instance()->Enabled());
    EXPECT_TRUE(m.pause->pauseButton->ActiveInHierarchy());
}

TEST(Pause, BackClosesTheSettingsOverTheOverlayFirst) {
    Mission m;
    m.Press("escape");
    m.pause->OpenSettings();
    m.world.Step();
    ASSERT_TRUE(m.pause->settingsScreen->ActiveInHierarchy());
    m.Press("escape");
    EXPECT_FALSE(m.pause->settingsScreen->ActiveInHierarchy());
    EXPECT_TRUE(m.pause->Paused()) << "the settings closed, the overlay stays";
    m.Press("escape");
    EXPECT_FALSE(m.pause->Paused());
}

TEST(Pause, ALostFocusPausesAndTheOverlayIsThereOnReturn) {
    Mission m;
    m.world.GetEngine().SetPaused(true);
    m.world.Step();
    m.world.GetEngine().SetPaused(false);
    m.world.Step(30);
    EXPECT_TRUE(m.pause->Paused());
    EXPECT_TRUE(m.OverlayShown());
    EXPECT_EQ(Time::timeScale, 0);
}

TEST(Pause, NeverOverTheCurtainOrABlockingScreen) {
    Mission m;
    SceneObject& endScreen = m.world.Create("End Screen Panel");
    endScreen.AddComponent<BlocksPause>();
    m.Press("escape");
    EXPECT_FALSE(m.pause->Paused()) << "paused over the end screen";
    m.world.GetEngine().SetPaused(true);
    m.world.Step();
    m.world.GetEngine().SetPaused(false);
    m.world.Step(30);
    EXPECT_FALSE(m.pause->Paused()) << "a lost focus paused over the end screen";
    endScreen.SetActive(false);
    m.world.Step(30);
    EXPECT_FALSE(m.pause->Paused()) << "a lost focus over the end screen paused later";

    // The curtain closing (a restart, the mission's end) and while it moves: no pause.
    Curtain::Instance->Close(1, nullptr);
    m.Press("escape");
    EXPECT_FALSE(m.pause->Paused());
    m.world.Step(70);
    Curtain::Instance->Open(1, nullptr);
    m.world.Step(10);
    // A focus lost while it opens pauses once it is open.
    m.world.GetEngine().SetPaused(true);
    m.world.Step();
    m.world.GetEngine().SetPaused(false);
    m.world.Step();
    EXPECT_FALSE(m.pause->Paused());
    m.world.Step(70);
    EXPECT_TRUE(m.pause->Paused());
}

TEST(Pause, RestartGoesThroughTheCurtainWithTimeRunning) {
    Mission m;
    m.Press("escape");
    m.pause->Restart();
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(Curtain::Instance->Opened());
    m.world.Step(90);
    EXPECT_NE(PauseMenu::Instance.Get(), m.pause) << "the scene was not loaded again";
}

}  // namespace
}  // namespace bf::test
