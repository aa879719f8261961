#include "game/player/Crosshair.h"

#include <gtest/gtest.h>

#include "ArcherWorld.h"

namespace bf::test {
namespace {

constexpr Vector2 kRight = ArcherWorld::kRightHalf;

float OutlineScale(const ArcherWorld& w) { return w.crosshair->outline->GetTransform().LocalScale().x; }

TEST(Crosshair, ForceIsZeroAtTheMinimumTensionAndOneAtFull) {
    ArcherWorld w;
    w.world.Step();
    Crosshair& c = *w.crosshair;
    struct Case {
        float scale;
        float force;
    };
    // Relaxed 1, tensed 0.5, minimum 0.2: raw tension 0.2 is scale 0.9.
    for (const Case& k : {Case{1, 0}, Case{0.9f, 0}, Case{0.7f, 0.5f}, Case{0.5f, 1}, Case{0.3f, 1}}) {
        c.outline->GetTransform().SetLocalScale(Vector3(k.scale));
        EXPECT_NEAR(c.GetForceState(), k.force, 1e-5f) << k.scale;
    }
    c.coolDown = true;
    EXPECT_EQ(c.GetForceState(), 0);
}

TEST(Crosshair, TensesWhileAimingAndShowsOnlyThen) {
    ArcherWorld w;
    w.world.Step();
    EXPECT_EQ(w.crosshair->outline->color.a, 1);  // untouched until the first change
    Input::InjectTouchDown(1, kRight);
    w.world.Step(15);  // a quarter second at one scale unit per second
    EXPECT_NEAR(OutlineScale(w), 0.75f, 0.02f);
    EXPECT_NEAR(w.crosshair->outline->color.a, 0.5f, 0.04f);  // alpha is the raw tension
    w.world.Step(30);
    EXPECT_FLOAT_EQ(OutlineScale(w), 0.5f);
    EXPECT_FLOAT_EQ(w.crosshair->GetForceState(), 1);
    // Centred on the bow's arrow spawn point on the screen.
    const Vector3 bow = Camera::Main()->WorldToScreenPoint(Player::ArrowSpawnPosition());
    EXPECT_NEAR(w.crosshair->GetTransform().Position().x, bow.x, 0.5f);
    EXPECT_NEAR(w.crosshair->GetTransform().Position().y, bow.y, 0.5f);
    Input::InjectTouchUp(1, kRight);
    w.world.Step(40);
    EXPECT_FLOAT_EQ(OutlineScale(w), 1);
    EXPECT_EQ(w.crosshair->outline->color.a, 0);
    EXPECT_FALSE(w.crosshair->coolDown);
}

TEST(Crosshair, CoolDownKeepsRelaxingBeforeItTensesAgain) {
    ArcherWorld w;
    w.world.Step();
    Input::InjectTouchDown(1, kRight);
    w.world.Step(40);
    Input::InjectTouchUp(1, kRight);
    w.world.Step();
    EXPECT_TRUE(w.crosshair->coolDown);
    Input::InjectTouchDown(1, kRight);  // at once again
    w.world.Step(5);
    EXPECT_TRUE(w.crosshair->coolDown);
    EXPECT_EQ(w.crosshair->GetForceState(), 0);
    EXPECT_GT(OutlineScale(w), 0.6f);  // still on its way back
    w.world.Step(30);                  // arrived, cleared, and tensing
    EXPECT_FALSE(w.crosshair->coolDown);
    EXPECT_LT(OutlineScale(w), 1);
    Input::InjectTouchUp(1, kRight);
    w.world.Step();
}

TEST(Crosshair, DotGoesToTheFacingSideWhenAimingStarts) {
    ArcherWorld w;
    w.world.Step();
    Crosshair& c = *w.crosshair;
    EXPECT_FLOAT_EQ(c.angle, Pi / 2);  // facing +z: the right side
    struct Case {
        float angle;
        float expected;
    };
    // Past straight down the unwrapped angle is negative or above 2 pi; the dot there is on the
    // left (not facing) side and must come back to the right.
    for (const Case& k : {Case{-0.3f, Pi / 2}, Case{2 * Pi + 3.5f, Pi / 2}, Case{2 * Pi + 1.0f, 2 * Pi + 1.0f},
                          Case{1.0f, 1.0f}, Case{4.0f, Pi / 2}}) {
        c.SwitchAim(false);
        c.angle = k.angle;
        c.SwitchAim(true);
        EXPECT_FLOAT_EQ(c.angle, k.expected) << k.angle;
    }
}

TEST(Crosshair, DragAlongTheCircleTurnsTheDot) {
    ArcherWorld w;
    w.world.Step();
    Crosshair& c = *w.crosshair;
    c.SwitchAim(true);
    const float dpi = Screen::Dpi();
    // The dot on the right (P = +x): a drag up is along increasing angle (+90 degrees).
    c.Translate({0, dpi});
    EXPECT_NEAR(c.angle, Pi / 2 + 90 * c.sensitivity, 1e-4f);
    const float before = c.angle;
    const Vector3 p = c.mainDot->GetTransform().LocalPosition();
    c.Translate(Vector2(p.x, p.y) * (dpi / c.radius));  // straight out from the centre
    EXPECT_NEAR(c.angle, before, 1e-4f);
}

}  // namespace
}  // namespace bf::test
