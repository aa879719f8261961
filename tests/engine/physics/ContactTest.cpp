/*
 * Drops balls and flings an arrow through the fixture's world, then checks which objects hear
 * OnContact and OnTrigger. ContactProbe components record the calls while world.Step runs, and the
 * layer table from TestPhysicsSettings decides which pairs may meet. Exact counts matter here: a
 * probe should hold one entry for one meeting, however many steps the two stay together.
 */
#include "PhysicsFixture.h"

namespace bf::test {
namespace {

using ContactTest = PhysicsTest;

TEST_F(ContactTest, OnContactReachesBothSidesWithTheOtherCollider) {
    SceneObject& ground = Ground();
    auto& groundProbe = ground.AddComponent<ContactProbe>();
    // The ball's collider sits on a child: its body's object hears the contact too.
    SceneObject& ball = world.Create("ball");
    // The ball falls 0.75 m before it touches. The 100 steps are 2 s, so it also lies on the
    // ground for a while, and the single entry expected below shows that a resting contact is not
    // reported again.
    ball.GetTransform().SetPosition({0, 1, 0});
    RigidBody& body = ball.AddComponent<RigidBody>();
    auto& bodyProbe = ball.AddComponent<ContactProbe>();
    SceneObject& shell = world.Create("shell", &ball.GetTransform());
    auto& sphere = shell.AddComponent<SphereCollider>();
    sphere.SetRadius(0.25f);
    auto& shellProbe = shell.AddComponent<ContactProbe>();

    world.Step(100);
    Collider* groundBox = ground.GetComponent<BoxCollider>();
    for (ContactProbe* p : {&bodyProbe, &shellProbe}) {
        ASSERT_EQ(p->contacts.size(), 1u);
        EXPECT_EQ(p->contacts[0].other, groundBox);
        // Even the probe on the body's object gets the child's sphere as its own collider.
        EXPECT_EQ(p->contacts[0].self, &sphere);
        // The ground has no RigidBody, so there is no other body to report.
        EXPECT_EQ(p->contacts[0].otherBody, nullptr);
        EXPECT_GT(p->contacts[0].normal.y, 0.9f);
        EXPECT_GE(p->contacts[0].pointCount, 1);
    }
    ASSERT_EQ(groundProbe.contacts.size(), 1u);
    EXPECT_EQ(groundProbe.contacts[0].other, &sphere);
    EXPECT_EQ(groundProbe.contacts[0].otherBody, &body);
    // The normal points from the other collider towards the receiver: up for the ball, down for
    // the ground.
    EXPECT_LT(groundProbe.contacts[0].normal.y, -0.9f);
    EXPECT_TRUE(bodyProbe.triggers.empty());
}

TEST_F(ContactTest, LayerMatrixSeparatesLayers) {
    Ground(0);
    RigidBody& ghost = Ball({0, 1, 0}, 0.25f, kGhost);  // meets only Default
    // The ground reaches 50 m from the origin, so at x = 80 this box is the only thing that could
    // stop the second ball.
    SceneObject& corpseFloor = StaticBox({80, -0.5f, 0}, {2, 1, 2}, kCorpse);  // beyond the ground
    RigidBody& ghostOverCorpse = Ball({80, 1, 0}, 0.25f, kGhost);
    auto& probe = ghostOverCorpse.Owner().AddComponent<ContactProbe>();
    world.Step(60);
    EXPECT_NEAR(ghost.GetTransform().Position().y, 0.25f, 0.02f);
    EXPECT_LT(ghostOverCorpse.GetTransform().Position().y, -1.0f);  // fell through
    EXPECT_TRUE(probe.contacts.empty());
    (void)corpseFloor;
}

TEST_F(ContactTest, LayerChangeTakesEffectAtOnce) {
    StaticBox({0, -0.5f, 0}, {10, 1, 10}, kCorpse);
    // The box's top is at y = 0, so the ball starts at its resting height.
    RigidBody& ball = Ball({0, 0.25f, 0});
    world.Step(20);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.25f, 0.02f);
    // The ball is already lying on the box, so the change must end an existing contact, not just
    // prevent a new one.
    ball.Owner().SetLayer(kGhost);  // no longer meets Corpse
    world.Step(25);
    EXPECT_LT(ball.GetTransform().Position().y, -0.5f);

    // And a static collider changing layer: a trigger starts seeing the ball.
    SceneObject& zone = StaticBox({0, -3, 0}, {4, 1, 4}, kCorpse, true);
    // After half a second of free fall the ball is near y = -1, still above the zone's top at
    // -2.5. The layer change thus comes before they overlap.
    auto& zoneProbe = zone.AddComponent<ContactProbe>();
    zone.SetLayer(0);
    world.Step(30);
    EXPECT_EQ(zoneProbe.triggers.size(), 1u);
}

// A small trigger crossing a thin limb in a single step of 1.2 m.
TEST_F(ContactTest, FastTriggerCrossingAThinLimbEntersOnce) {
    enum class Motion { MovePosition, ContinuousVelocity };
    // Both ways move the arrow 1.2 m a step (60 m/s * 0.02 s). The limb spans z 0.52 to 0.68 and
    // the tip is at -0.3, then 0.9, so no end position overlaps it and the path between them has
    // to be tested.
    for (Motion motion : {Motion::MovePosition, Motion::ContinuousVelocity}) {
        SceneObject& limb = KinematicLimb({0, 1, 0.6f});
        auto& capsule = *limb.GetComponent<CapsuleCollider>();
        auto& limbProbe = limb.AddComponent<ContactProbe>();

        SceneObject& arrow = world.Create("arrow");
        arrow.SetLayer(kArrow);
        arrow.GetTransform().SetPosition({0, 1, -0.3f});  // 0.9 after one step: over the limb
        auto& tip = arrow.AddComponent<SphereCollider>();
        tip.SetRadius(0.02f);
        tip.SetTrigger(true);
        RigidBody& body = arrow.AddComponent<RigidBody>();
        body.SetUseGravity(false);
        auto& arrowProbe = arrow.AddComponent<ContactProbe>();
        if (motion == Motion::ContinuousVelocity) {
            body.SetCollisionDetectionMode(CollisionDetection::Continuous);
            body.SetVelocity({0, 0, 60});
        }
        for (int i = 0; i < 4; ++i) {
            if (motion == Motion::MovePosition) body.MovePosition(arrow.GetTransform().Position() + Vector3(0, 0, 1.2f));
            world.Step();
        }
        // Four steps lead from -0.3 to 4.5.
        EXPECT_GT(arrow.GetTransform().Position().z, 4.0f);
        ASSERT_EQ(arrowProbe.triggers.size(), 1u) << static_cast<int>(motion);
        EXPECT_EQ(arrowProbe.triggers[0], &capsule);
        ASSERT_EQ(limbProbe.triggers.size(), 1u);
        EXPECT_EQ(limbProbe.triggers[0], &tip);
        EXPECT_TRUE(arrowProbe.contacts.empty());
        // The next round uses the same path, where a leftover limb would add a second trigger.
        DestroyNow(&limb);
        DestroyNow(&arrow);
    }
}

TEST_F(ContactTest, CallbacksMayDestroyWhatTheyTouch) {
    struct Eraser : Behaviour {
        void OnContact(const Contact& c) override { DestroyNow(&c.collider->Owner()); }
    };
    Ground();
    // Both balls start 5 cm above the ground and so land together. Whichever callback runs first
    // destroys the ground that the other contact also refers to.
    RigidBody& a = Ball({0, 0.3f, 0});
    a.Owner().AddComponent<Eraser>();
    RigidBody& b = Ball({2, 0.3f, 0});
    b.Owner().AddComponent<Eraser>();
    world.Step(30);
    EXPECT_EQ(world.GetScene().Find("ground"), nullptr);
    EXPECT_TRUE(world.Log().Errors().empty());
}

}  // namespace
}  // namespace bf::test
