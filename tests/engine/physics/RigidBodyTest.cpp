#include "PhysicsFixture.h"

namespace bf::test {
namespace {

using RigidBodyTest = PhysicsTest;

TEST_F(RigidBodyTest, ThrownBodyFollowsTheParabola) {
    RigidBody& body = Ball({0, 10, 0}, 0.1f);
    body.SetVelocity({0, 0, 5});
    const Vector3 g = Physics().Gravity();
    for (int step = 1; step <= 50; ++step) {
        world.Step();
        const float t = 0.02f * static_cast<float>(step);
        const Vector3 expected = Vector3(0, 10, 0) + Vector3(0, 0, 5) * t + 0.5f * g * t * t;
        ASSERT_LT(Distance(body.GetTransform().Position(), expected), 0.01f) << "at " << t << " s";
    }
    EXPECT_NEAR(body.Velocity().y, g.y * 1.0f, 1e-3f);
}

TEST_F(RigidBodyTest, DroppedSphereBouncesAndSettles) {
    Ground().GetComponent<BoxCollider>()->SetBounciness(0);
    RigidBody& ball = Ball({0, 2, 0});
    ball.GetComponent<SphereCollider>()->SetBounciness(0.6f);
    bool bounced = false;
    float peakAfterBounce = 0;
    for (int i = 0; i < 250; ++i) {
        world.Step();
        if (ball.Velocity().y > 1.0f) bounced = true;
        if (bounced) peakAfterBounce = std::max(peakAfterBounce, ball.GetTransform().Position().y);
    }
    EXPECT_TRUE(bounced);
    EXPECT_GT(peakAfterBounce, 0.5f);  // 0.6 of the speed comes back: about a third of the drop
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.25f, 0.01f);
    EXPECT_LT(Magnitude(ball.Velocity()), 0.05f);
}

TEST_F(RigidBodyTest, ForceModes) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // after one step, 10 units along x on a 2 kg body
    } cases[] = {
        {ForceMode::Force, 10.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        RigidBody& body = Ball({0, 5, 0});
        body.Configure(RigidBodyDef{.mass = 2, .angularDrag = 0, .useGravity = false});
        body.ApplyForce({10, 0, 0}, c.mode);
        world.Step();
        EXPECT_NEAR(body.Velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
        world.Step();  // a force lasts one step; the rest keeps
        EXPECT_NEAR(body.Velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
        DestroyNow(&body.Owner());
    }
}

TEST_F(RigidBodyTest, ForceOffTheCentreSpinsTheBody) {
    RigidBody& body = Ball({0, 5, 0});
    body.SetUseGravity(false);
    body.ApplyForceAt({0, 0, 1}, {0, 5.25f, 0}, ForceMode::Impulse);
    EXPECT_GT(Magnitude(body.Velocity()), 0.5f);
    EXPECT_GT(body.AngularVelocity().x, 1.0f);  // pushed forward at the top: turns about +x
}

TEST_F(RigidBodyTest, KinematicBodyFollowsItsTransformAndPushes) {
    Ground();
    RigidBody& pusher = Ball({0, 0.5f, -2}, 0.5f);
    pusher.SetKinematic(true);
    RigidBody& pushed = Ball({0, 0.25f, 0});
    for (int i = 0; i < 40; ++i) {
        pusher.GetTransform().SetPosition({0, 0.5f, -2 + 0.05f * static_cast<float>(i + 1)});
        world.Step();
    }
    EXPECT_NEAR(pusher.GetTransform().Position().z, 0.0f, 1e-5f);  // exactly where it was put
    EXPECT_GT(pushed.GetTransform().Position().z, 0.5f);
}

TEST_F(RigidBodyTest, CodeMovesASimulatedBodyAndSwitchingKeepsThePose) {
    Ground();
    RigidBody& body = Ball({0, 0.25f, 0});
    world.Step(5);
    body.GetTransform().SetPosition({3, 2, 0});  // a teleport
    world.Step();
    EXPECT_NEAR(body.GetTransform().Position().x, 3.0f, 1e-4f);
    EXPECT_GT(body.GetTransform().Position().y, 1.9f);

    body.SetKinematic(true);
    const Vector3 frozen = body.GetTransform().Position();
    world.Step(10);
    EXPECT_EQ(body.GetTransform().Position(), frozen);
    body.SetKinematic(false);
    world.Step(20);
    EXPECT_LT(body.GetTransform().Position().y, frozen.y - 0.5f);
    EXPECT_NEAR(body.GetTransform().Position().x, 3.0f, 1e-3f);
}

TEST_F(RigidBodyTest, MovePositionStopsASimulatedBodyAtAThinWall) {
    SceneObject& wall = StaticBox({0, 1, 3}, {4, 4, 0.05f});
    auto& wallProbe = wall.AddComponent<ContactProbe>();
    RigidBody& mover = Ball({0, 1, 0}, 0.05f);
    mover.SetUseGravity(false);
    auto& probe = mover.Owner().AddComponent<ContactProbe>();
    for (int i = 0; i < 10; ++i) {
        mover.MovePosition(mover.GetTransform().Position() + Vector3(0, 0, 1.2f));
        world.Step();
    }
    EXPECT_LT(mover.GetTransform().Position().z, 3.0f - 0.025f - 0.05f + 1e-3f);
    EXPECT_GT(mover.GetTransform().Position().z, 2.9f);
    ASSERT_EQ(probe.contacts.size(), 1u);
    EXPECT_EQ(probe.contacts[0].other, wall.GetComponent<BoxCollider>());
    EXPECT_LT(probe.contacts[0].normal.z, -0.9f);  // pushes the mover back
    EXPECT_EQ(wallProbe.contacts.size(), 1u);
}

TEST_F(RigidBodyTest, PartsOnChildrenMoveWithTheirBodyAndFollowScale) {
    Ground();
    SceneObject& root = world.Create("crate");
    root.GetTransform().SetPosition({0, 3, 0});
    SceneObject& left = world.Create("left", &root.GetTransform());
    left.GetTransform().SetLocalPosition({-0.5f, 0, 0});
    left.GetTransform().SetLocalScale({2, 2, 2});
    auto& leftSphere = left.AddComponent<SphereCollider>();
    leftSphere.SetRadius(0.25f);
    SceneObject& right = world.Create("right", &root.GetTransform());
    right.GetTransform().SetLocalPosition({0.5f, 0, 0});
    auto& rightSphere = right.AddComponent<SphereCollider>();
    rightSphere.SetRadius(0.5f);
    RigidBody& body = root.AddComponent<RigidBody>();

    EXPECT_EQ(leftSphere.AttachedRigidBody(), &body);
    EXPECT_NEAR(leftSphere.Bounds().extents.x, 0.5f, 1e-5f);  // radius 0.25 at scale 2
    world.Step(150);
    // Both parts rest on the ground together: their centres sit one radius up.
    EXPECT_NEAR(leftSphere.Bounds().center.y, 0.5f, 0.02f);
    EXPECT_NEAR(rightSphere.Bounds().center.y, 0.5f, 0.02f);
    EXPECT_NEAR(Distance(leftSphere.Bounds().center, rightSphere.Bounds().center), 1.0f, 1e-3f);

    // Without their body they are static where they are.
    body.SetEnabled(false);
    EXPECT_EQ(leftSphere.AttachedRigidBody(), nullptr);
    const Vector3 rest = root.GetTransform().Position();
    world.Step(20);
    EXPECT_EQ(root.GetTransform().Position(), rest);
    RaycastHit hit;
    ASSERT_TRUE(Physics().Raycast(rightSphere.Bounds().center + Vector3(0, 5, 0), Vector3Down, hit));
    EXPECT_EQ(hit.collider, &rightSphere);
    EXPECT_EQ(hit.rigidBody, nullptr);
}

TEST_F(RigidBodyTest, KeptBodiesJoinTheNextScenesWorld) {
    RigidBody& body = Ball({0, 10, 0});
    body.Owner().KeepAcrossScenes();
    world.Step(5);
    world.GetEngine().NewEmptyScene("Next");
    ASSERT_NE(world.GetScene().Service<PhysicsWorld>(), nullptr);
    EXPECT_EQ(Physics().BodyCount(), 1);
    const float y = body.GetTransform().Position().y;
    world.Step(5);
    EXPECT_LT(body.GetTransform().Position().y, y - 0.1f);
}

// A kinematic body's shape grows when a scale on the way to the root changes after it was built,
// whether by scaling its parent or by moving it under a scaled one.
TEST_F(RigidBodyTest, KinematicShapeFollowsALaterScaleAbove) {
    for (const bool reparent : {false, true}) {
        SCOPED_TRACE(reparent ? "moved under a scaled parent" : "parent scaled");
        const float z = reparent ? 5.0f : 0.0f;
        SceneObject& holder = world.Create("holder");
        holder.GetTransform().SetPosition({0, 1, z});
        SceneObject& ball = world.Create("ball", reparent ? nullptr : &holder.GetTransform());
        ball.GetTransform().SetPosition({0, 1, z});
        ball.AddComponent<SphereCollider>().SetRadius(0.5f);
        ball.AddComponent<RigidBody>().SetKinematic(true);
        RaycastHit hit;
        auto edge = [&] { return Physics().Raycast({5, 1, z}, {-1, 0, 0}, hit) ? hit.point.x : -1.0f; };
        world.Step(3);
        EXPECT_NEAR(edge(), 0.5f, 1e-3f);

        holder.GetTransform().SetLocalScale({2, 2, 2});
        if (reparent) {
            world.Step(3);  // nothing above the ball changed yet
            EXPECT_NEAR(edge(), 0.5f, 1e-3f);
            ball.GetTransform().SetParent(&holder.GetTransform(), false);
            ball.GetTransform().SetLocalPosition({0, 0, 0});
        }
        world.Step(3);
        EXPECT_NEAR(edge(), 1.0f, 1e-3f);
    }
}

}  // namespace
}  // namespace bf::test
