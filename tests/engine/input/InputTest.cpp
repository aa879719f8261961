/*
 * Drives the input state with injected touches, keys and mouse events and reads back what game
 * code would see. Injected events wait until the next world step, so the usual order in a test is
 * inject, step, read. A press and its release injected before the same step are spread over two
 * frames, so neither is lost. States such as down and up last one frame, while held states last
 * until the release. Axes come from the project settings or from SetAxes.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <fstream>

#include "World.h"
#include "engine/input/InputSystem.h"

namespace bf {
namespace {

class InputTest : public ::testing::Test {
protected:
    // The engine takes ownership of the system and runs it in each step; without it the injected
    // events would not be processed.
    InputTest() { world.GetEngine().AddSystem(std::make_unique<InputSystem>()); }
    test::World world;
};

// One row of the touch test: the action taken before a frame and what the single touch must show
// after it.
struct TouchFrame {
    const char* step;
    TouchPhase phase;
    Vector2 position, delta;
};

TEST_F(InputTest, InjectedTouchGoesThroughEveryPhaseWithDeltas) {
    const std::vector<TouchFrame> expected = {
        {"down", TouchPhase::Began, {100, 200}, {0, 0}},
        {"move", TouchPhase::Moved, {130, 190}, {30, -10}},
        {"hold", TouchPhase::Stationary, {130, 190}, {0, 0}},
        {"move twice", TouchPhase::Moved, {150, 200}, {20, 10}},
        {"up", TouchPhase::Ended, {155, 200}, {5, 0}},
    };
    for (const TouchFrame& f : expected) {
        // Held as a std::string so that == compares the text and not the pointers. For "hold"
        // nothing is injected, and the touch must become Stationary with no delta.
        const std::string step = f.step;
        if (step == "down") Input::InjectTouchDown(3, {100, 200});
        if (step == "move") Input::InjectTouchMove(3, {130, 190});
        // Two moves before one step are merged: from (130, 190) to (150, 200) the delta is (20,
        // 10), and (140, 195) is never seen.
        if (step == "move twice") {
            Input::InjectTouchMove(3, {140, 195});
            Input::InjectTouchMove(3, {150, 200});
        }
        // The release may carry a new position, so the Ended frame still has a delta: 155 - 150 =
        // 5.
        if (step == "up") Input::InjectTouchUp(3, {155, 200});
        world.Step();
        SCOPED_TRACE(step);
        ASSERT_EQ(Input::TouchCount(), 1);
        const Touch& t = Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 3);
        EXPECT_EQ(t.phase, f.phase);
        EXPECT_EQ(t.position, f.position);
        EXPECT_EQ(t.deltaPosition, f.delta);
    }
    // The touch was still listed in the frame where it ended and goes away only now.
    world.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, TapWithinOneFrameBeginsThenEndsNextFrame) {
    Input::InjectTouchDown(0, {10, 10});
    // Both events wait for the same step. The release is held back one frame, so game code sees
    // Began before Ended.
    Input::InjectTouchUp(0, {10, 10});
    world.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    world.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    world.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, DeviceFingersGetTheLowestFreeIdsAndCancelEnds) {
    // Device ids can be any number. They are mapped to small finger ids in order of arrival, so
    // 9001 becomes 0 and 42 becomes 1.
    Input::DeviceTouchDown(9001, {1, 1});
    Input::DeviceTouchDown(42, {2, 2});
    world.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);

    Input::DeviceTouchUp(9001, {1, 1}, /*canceled=*/true);
    world.Step();
    // A canceled touch is listed for one last frame, as an ended one is, and gives up its id after
    // that.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    world.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    // The remaining finger moves to index 0 but keeps id 1: follow a finger by its id, not by its
    // place in the list.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);

    // Id 0 is free again; a new finger takes it and is listed after the older one.
    Input::DeviceTouchDown(7, {3, 3});
    world.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputTest, MouseButtonsReportDownHeldAndUpOnce) {
    Input::InjectMouseMove({50, 60});
    Input::InjectMouseButton(0, true);
    world.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::MousePosition(), Vector2(50, 60));
    // The mouse starts at (0, 0), so the first move counts in full.
    EXPECT_EQ(Input::MouseDelta(), Vector2(50, 60));

    Input::InjectMouseMove({55, 60});
    world.Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MouseDelta(), Vector2(5, 0));
    // A delta of 5 gives 0.5, so this axis scales the movement by 0.1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.5f);

    Input::InjectMouseButton(0, false);
    world.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    world.Step();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    // With no new move the delta falls back to zero, while the position would stay.
    EXPECT_EQ(Input::MouseDelta(), Vector2(0, 0));
}

TEST_F(InputTest, ClickWithinOneFrameIsNotLost) {
    Input::InjectMouseButton(0, true);
    Input::InjectMouseButton(0, false);
    world.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // The release is held back to the next frame, so down and up are never reported together for
    // this click.
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    world.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, KeysByNameAndCode) {
    // Names ignore case. An unknown or empty name gives 0, so 0 must not be used as a real key.
    EXPECT_EQ(Input::KeyFromName("A"), Input::KeyFromName("a"));
    EXPECT_NE(Input::KeyFromName("left"), 0);
    EXPECT_NE(Input::KeyFromName("F11"), 0);
    EXPECT_EQ(Input::KeyFromName("back"), SDLK_AC_BACK) << "the phone's back key";
    EXPECT_EQ(Input::KeyFromName("no such key"), 0);
    EXPECT_EQ(Input::KeyFromName(""), 0);

    Input::InjectKey("space", true);
    world.Step();
    EXPECT_TRUE(Input::GetKeyDown("space"));
    // A key can be asked for by name or by code, and both must give the same state.
    EXPECT_TRUE(Input::GetKey(Input::KeyFromName("Space")));
    EXPECT_TRUE(Input::AnyKeyDown());
    world.Step();
    EXPECT_FALSE(Input::GetKeyDown("space"));
    EXPECT_TRUE(Input::GetKey("space"));
    Input::InjectKey("space", false);
    world.Step();
    EXPECT_TRUE(Input::GetKeyUp("space"));
    EXPECT_FALSE(Input::GetKey("space"));
}

TEST_F(InputTest, HorizontalAxisIsSmoothedSnapsAndFallsBack) {
    const float dt = world.FrameTime();  // sensitivity and gravity 3 per second
    Input::InjectKey("d", true);
    world.Step();
    // One frame adds 3 * dt to zero, while the raw value jumps to 1 at once.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 3 * dt, 1e-5);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
    // With frames of 1/60 s, for example, the value grows by 0.05 a frame and needs 20 of them to
    // reach 1. The extra frames show that it stops at exactly 1.
    world.Step(30);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1);

    // Opposite direction: snaps through zero at once instead of sliding back.
    Input::InjectKey("d", false);
    Input::InjectKey("left", true);
    world.Step();
    // Without the snap the value would still be near 1, at 1 - 3 * dt.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -3 * dt, 1e-5);

    Input::InjectKey("left", false);
    world.Step();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);  // -3dt + 3dt, below the dead zone
    // An unknown axis reads as zero, the same as one at rest.
    EXPECT_EQ(Input::GetAxis("No such axis"), 0);
}

TEST_F(InputTest, AxesComeFromSettings) {
    InputAxis fire;
    fire.name = "Fire";
    fire.positive = {"space"};
    // Large enough to reach the limit in one frame: at 1/60 s the step would be about 16.7, which
    // is clamped to 1 and then inverted to -1.
    fire.sensitivity = 1000;
    fire.invert = true;
    // The new list replaces all axes and does not add to them, so Horizontal reads zero below.
    Input::SetAxes({fire});
    Input::InjectKey("space", true);
    world.Step();
    EXPECT_EQ(Input::GetAxis("Fire"), -1);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);  // replaced
}

TEST(InputSettingsTest, InputSystemTakesTheProjectsAxes) {
    test::TempDir dir;
    const auto file = dir.Path() / "project.json";
    std::ofstream(file) << R"({"input": {"axes": [{"name": "Turn", "positive": ["e"], "negative": ["q"],
                                                  "sensitivity": 1000, "gravity": 1000}]}})";
    // Loaded before the system is added, so that the system finds this file's axes.
    ASSERT_TRUE(ProjectSettings::Load(file));
    test::World world;
    world.GetEngine().AddSystem(std::make_unique<InputSystem>());
    Input::InjectKey("q", true);
    world.Step();
    // The key is on the negative side, and the high sensitivity takes the axis to its limit within
    // one frame.
    EXPECT_EQ(Input::GetAxis("Turn"), -1);
    // The settings outlive this test, so they are reset to keep the Turn axis from replacing the
    // default ones in later tests.
    ProjectSettings::ResetToDefaults();
}

TEST_F(InputTest, PrimaryPointerIsMouseOrFirstTouch) {
    Input::InjectMouseMove({10, 20});
    Input::InjectMouseButton(0, true);
    Input::InjectTouchDown(5, {300, 400});
    world.Step();
    // Pointer returns a snapshot, so it has to be fetched again after each change. While a mouse
    // is present it takes precedence over the touch.
    PointerState p = Input::Pointer();
    EXPECT_FALSE(p.isTouch);
    EXPECT_TRUE(p.pressedThisFrame);
    EXPECT_EQ(p.position, Vector2(10, 20));

    // Takes effect without a step: the next call to Pointer already reports the finger.
    Input::SetMousePresent(false);
    p = Input::Pointer();
    EXPECT_TRUE(p.isTouch);
    EXPECT_EQ(p.id, 5);
    EXPECT_EQ(p.position, Vector2(300, 400));
    Input::InjectTouchUp(5, {310, 400});
    world.Step();
    p = Input::Pointer();
    // In the frame of the release the pointer still exists, but it no longer counts as pressed.
    EXPECT_TRUE(p.releasedThisFrame);
    EXPECT_FALSE(p.pressed);
    world.Step();
    p = Input::Pointer();
    // With no finger left the id is -1, and the position stays where the last one was lifted.
    EXPECT_EQ(p.id, -1);
    EXPECT_EQ(p.position, Vector2(310, 400));
}

TEST_F(InputTest, TouchEmulationTurnsTheMouseIntoTouchZero) {
    Input::SetTouchEmulation(true);
    // Emulation hides the mouse, so code that asks for one behaves as on a touch device.
    EXPECT_FALSE(Input::MousePresent());
    Input::InjectMouseMove({40, 40});
    Input::InjectMouseButton(0, true);
    world.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(40, 40));
    Input::InjectMouseMove({60, 45});
    world.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 5));
    Input::InjectMouseMove({90, 45});  // a move without the button is no touch
    Input::InjectMouseButton(0, false);
    world.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    world.Step();
    // After the release the mouse moves on its own, which must not start a new touch.
    Input::InjectMouseMove({95, 45});
    world.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, ReleaseAllLetsGoOfHeldKeysAndButtons) {
    Input::InjectKey("a", true);
    Input::InjectMouseButton(1, true);
    // After two frames the key and the button are held and no longer newly pressed.
    world.Step(2);
    // The releases go through the normal path: they show up as up events in the next step, so code
    // that waits for a release is not left hanging.
    Input::ReleaseAll();
    world.Step();
    EXPECT_TRUE(Input::GetKeyUp("a"));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetKey("a"));
}

}  // namespace
}  // namespace bf
