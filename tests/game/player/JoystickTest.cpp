/*
 * Checks how a finger on the left half of the screen becomes a movement axis: the first finger
 * claims the stick, its pull is scaled and limited, and lifting it hides and resets everything.
 * Touches are injected between steps, because the joystick samples them once per frame.
 */
#include "game/player/CustomJoystick.h"

#include <gtest/gtest.h>

#include "ArcherWorld.h"

namespace bf::test {
namespace {

constexpr Vector2 kAt = ArcherWorld::kLeftHalf;

TEST(CustomJoystick, AxisIsThePullOverPixelSizeAtMostOne) {
    struct Case {
        Vector2 pull;
        bool lockVertical;
        Vector2 axis;
    };
    // With a pixel size of 100, a pull of -50 gives -0.5 and one of 200 is cut to 1. The pull (60,
    // 80) is exactly 100 long, so it keeps its direction as (0.6, 0.8).
    for (const Case& k : {Case{{200, 0}, true, {1, 0}}, Case{{-50, 0}, true, {-0.5f, 0}}, Case{{0, 200}, true, {0, 0}},
                          Case{{0, 200}, false, {0, 1}}, Case{{60, 80}, false, {0.6f, 0.8f}}}) {
        // A fresh world per case, so no finger or axis is left over from the one before.
        ArcherWorld w;
        w.joystick->lockVertical = k.lockVertical;
        w.world.Step();
        Input::InjectTouchDown(0, kAt);
        w.world.Step();
        Input::InjectTouchMove(0, kAt + k.pull);
        w.world.Step();
        EXPECT_NEAR(w.joystick->Axis().x, k.axis.x, 1e-4f) << k.pull.x << "," << k.pull.y;
        EXPECT_NEAR(w.joystick->Axis().y, k.axis.y, 1e-4f) << k.pull.x << "," << k.pull.y;
    }
}

TEST(CustomJoystick, ASecondFingerOnItsAreaIsIgnored) {
    ArcherWorld w;
    w.world.Step();
    Input::InjectTouchDown(0, kAt);
    w.world.Step();
    Input::InjectTouchDown(1, kAt + Vector2(120, 100));
    w.world.Step();
    EXPECT_EQ(w.joystick->FingerId, 0);
    // The background stays where the first finger landed.
    EXPECT_NEAR(w.joystick->background->GetTransform().Position().x, kAt.x, 1e-3f);
    Input::InjectTouchUp(0, kAt);
    w.world.Step();
    EXPECT_FALSE(w.joystick->IsVisible());
    // -1 stands for no finger.
    EXPECT_EQ(w.joystick->FingerId, -1);
    EXPECT_EQ(w.joystick->Axis(), Vector2(0));
}

TEST(CustomJoystick, ZeroPixelSizeMeansNoMovement) {
    ArcherWorld w;
    w.joystick->pixelSize = 0;
    w.world.Step();
    Input::InjectTouchDown(0, kAt);
    w.world.Step();
    Input::InjectTouchMove(0, kAt + Vector2(150, 0));
    w.world.Step(10);
    EXPECT_EQ(w.joystick->Axis(), Vector2(0));
    // A division by the zero size would show up here as an infinite or NaN position.
    EXPECT_TRUE(std::isfinite(w.joystick->HandlePosition().x));
    EXPECT_EQ(w.player->actualMovementSpeed, 0);
}

}  // namespace
}  // namespace bf::test
