/*
 * Checks the parts that are posed after the animation: a bone turned towards a look point, a bow
 * string drawn as two boxes, and an object that follows another at an offset. The fixtures build
 * their objects in an ArcherWorld, set the fields between BeginConstruction and EndConstruction,
 * and then step frames. The tests compare the resulting transforms with values worked out by hand.
 */
#include <gtest/gtest.h>

#include "ArcherWorld.h"
#include "game/player/BowString.h"
#include "game/player/Follower.h"

namespace bf::test {
namespace {

// A bone posed by "the animation" every frame, with an IKHelper of its own.
struct PosedBone : Behaviour {
    // Written again every frame, so a turn made by the helper shows only if it is applied after
    // this Update, and it never builds up from frame to frame.
    Quaternion pose = Euler(0, 0, 30);
    void Update() override { GetTransform().SetRotation(pose); }
};

struct IkFixture : ArcherWorld {
    IkFixture() {
        Scene& scene = world.GetScene();
        SceneObject& o = scene.BeginConstruction("Arm");
        o.GetTransform().SetPosition({0, 1.4f, 0});
        o.AddComponent<PosedBone>();
        helper = &o.AddComponent<IKHelper>();
        helper->targetBone = &o.GetTransform();
        // Fast enough to finish a blend within one frame; tests that need to see the easing lower
        // it.
        helper->focusSpeed = 1000;
        scene.EndConstruction(o);
    }
    Transform& Bone() { return *helper->targetBone; }
    IKHelper* helper = nullptr;
};

TEST(IKHelper, ShowsTheAnimatedPoseUntilFocused) {
    IkFixture f;
    // A slow blend would show as a partial turn if the helper moved the bone without being
    // focused.
    f.helper->focusSpeed = 1;
    f.world.Step(3);
    EXPECT_LT(Angle(f.Bone().Rotation(), Euler(0, 0, 30)), 0.01f);
}

TEST(IKHelper, SnapsWithAFastBlendAndEasesBackAfterFocusEnds) {
    IkFixture f;
    f.world.Step();
    const Quaternion animated = f.Bone().Rotation();
    f.helper->SetFocus(true);
    f.helper->LookPoint = f.Bone().Position() + Vector3(0, 5, 5);
    f.world.Step();
    // The look point lies 5 up and 5 ahead of the bone, so its forward must be the diagonal
    // between +y and +z.
    EXPECT_NEAR(Dot(f.Bone().Forward(), Normalized(Vector3(0, 1, 1))), 1, 1e-4f);
    f.helper->focusSpeed = 6;  // a tenth of the way per frame
    f.helper->SetFocus(false);
    f.world.Step();
    // One frame takes back only a tenth of the turn, so most of it must still be visible.
    EXPECT_GT(Angle(f.Bone().Rotation(), animated), 5);
    f.world.Step(120);
    EXPECT_LT(Angle(f.Bone().Rotation(), animated), 0.1f);
}

TEST(IKHelper, FixVectorTurnsInTheLookRotationsOwnAxes) {
    IkFixture f;
    // The look point straight ahead gives a forward of +z; a further 90 degrees about y turns that
    // to +x.
    f.helper->fixVector = {0, 90, 0};
    f.world.Step();
    f.helper->SetFocus(true);
    f.helper->LookPoint = f.Bone().Position() + Vector3(0, 0, 5);
    int applied = 0;
    // Subscribed after the unfocused frame, so the count covers just the one focused step.
    f.helper->RotationApplied.Subscribe(f.helper, std::function<void()>([&applied] { ++applied; }));
    f.world.Step();
    EXPECT_NEAR(Dot(f.Bone().Forward(), Vector3(1, 0, 0)), 1, 1e-4f);
    EXPECT_EQ(applied, 1);
}

// The bow hangs on the bone that the archer's IK turns, with its tips 0.6 above and below its
// origin. The string therefore has to be redrawn after that bone has moved.
struct StringFixture : ArcherWorld {
    StringFixture() {
        Scene& scene = world.GetScene();
        SceneObject& bow = scene.BeginConstruction("Bow", &ik->targetBone->Owner().GetTransform());
        bow.GetTransform().SetLocalPosition({0, 0, 0.3f});
        SceneObject& top = scene.CreateObject("Top", &bow.GetTransform());
        top.GetTransform().SetLocalPosition({0, 0.6f, 0});
        SceneObject& bottom = scene.CreateObject("Bottom", &bow.GetTransform());
        bottom.GetTransform().SetLocalPosition({0, -0.6f, 0});
        string = &bow.AddComponent<BowString>();
        string->points = {&top.GetTransform(), &bottom.GetTransform()};
        string->radius = 0.01f;
        scene.EndConstruction(bow);
    }
    BowString* string = nullptr;
};

TEST(BowString, StraightBetweenTheTipsUntilHookedThenAVToTheHand) {
    StringFixture f;
    f.world.Step();
    ASSERT_EQ(f.string->strings.size(), 2u);
    Transform& upper = *f.string->strings[0];
    Transform& lower = *f.string->strings[1];
    // At rest the string runs from the tip at 0.6 to the middle at 0, so the upper box is centred
    // at 0.3 and is 0.6 long. The lower one mirrors it.
    EXPECT_NEAR(Distance(upper.LocalPosition(), Vector3(0, 0.3f, 0)), 0, 1e-5f);
    EXPECT_NEAR(upper.LocalScale().z, 0.6f, 1e-5f);
    EXPECT_NEAR(upper.LossyScale().x, 0.01f, 1e-5f);
    EXPECT_NEAR(Distance(lower.LocalPosition(), Vector3(0, -0.3f, 0)), 0, 1e-5f);
    f.string->hooked = true;
    f.world.Step();  // redrawn after the arm was turned
    const Vector3 hand = Player::RightHandPos();
    const Transform& bow = f.string->GetTransform();
    // Each box ends at the hand: its far end is centre + half its length along its forward.
    const Vector3 upperEnd = upper.Position() + upper.Forward() * (upper.LossyScale().z * 0.5f);
    EXPECT_NEAR(Distance(upperEnd, hand), 0, 1e-4f);
    const Vector3 lowerEnd = lower.Position() + lower.Forward() * (lower.LossyScale().z * 0.5f);
    EXPECT_NEAR(Distance(lowerEnd, hand), 0, 1e-4f);
    // Guards against a hollow pass: the hand must be well away from the bow, or the V would be
    // almost a straight line.
    EXPECT_GT(Distance(hand, bow.Position()), 0.2f);
}

TEST(Follower, KeepsItsOffsetInTheTargetsAxes) {
    ArcherWorld w;
    Scene& scene = w.world.GetScene();
    SceneObject& quiver = scene.BeginConstruction("Quiver");
    Follower& f = quiver.AddComponent<Follower>();
    f.target = &w.player->GetTransform();
    f.linearOffset = {0.1f, 1.3f, -0.2f};
    f.rotationOffset = Euler(0, 0, 20);
    scene.EndConstruction(quiver);
    w.player->GetTransform().SetPositionAndRotation({0, 0, 3}, Euler(0, 180, 0));
    w.world.Step();
    // Half a turn about y flips x and z of the offset: (0.1, 1.3, -0.2) becomes (-0.1, 1.3, 0.2),
    // and the target's z of 3 makes that 3.2.
    EXPECT_NEAR(Distance(quiver.GetTransform().Position(), Vector3(-0.1f, 1.3f, 3.2f)), 0, 1e-4f);
    // The order matters: the target's rotation comes first, then the offset in its axes.
    EXPECT_NEAR(Angle(quiver.GetTransform().Rotation(), Euler(0, 180, 0) * Euler(0, 0, 20)), 0, 0.05f);
}

}  // namespace
}  // namespace bf::test
