#include "PhysicsFixture.h"
#include "engine/physics/ConeTwistJoint.h"

namespace bf::test {
namespace {

using ConeTwistJointTest = PhysicsTest;

constexpr float kSwingLimit = 30;  // degrees
constexpr float kLimbLength = 0.3f;

// A chain of capsule limbs along +z, each joined to the one before at their meeting point.
struct LimbChain {
    std::vector<RigidBody*> bodies;
    std::vector<ConeTwistJoint*> joints;

    LimbChain(World& world, int count) {
        for (int i = 0; i < count; ++i) {
            SceneObject& limb = world.Create("limb" + std::to_string(i));
            limb.SetLayer(kCorpse);
            limb.GetTransform().SetPosition({0, 1.5f, kLimbLength * static_cast<float>(i)});
            auto& capsule = limb.AddComponent<CapsuleCollider>();
            capsule.SetRadius(0.05f);
            capsule.SetHeight(kLimbLength);
            capsule.SetDirection(2);
            RigidBody& body = limb.AddComponent<RigidBody>();
            body.SetKinematic(true);
            bodies.push_back(&body);
            if (i == 0) continue;
            auto& joint = limb.AddComponent<ConeTwistJoint>();
            joint.connectedBody = bodies[static_cast<size_t>(i - 1)];
            joint.anchor = {0, 0, -kLimbLength / 2};
            joint.axis = {0, 0, 1};
            joint.swingLimit1 = joint.swingLimit2 = kSwingLimit;
            joint.twistLimit = 10;
            joints.push_back(&joint);
        }
    }
    void SetKinematic(bool k) {
        for (RigidBody* b : bodies) b->SetKinematic(k);
    }
    std::vector<Vector3> Positions() const {
        std::vector<Vector3> p;
        for (RigidBody* b : bodies) p.push_back(b->GetTransform().Position());
        return p;
    }
    // Largest swing between neighbours and largest gap at a joint.
    void Measure(float& maxSwing, float& maxGap) const {
        for (size_t i = 1; i < bodies.size(); ++i) {
            const Transform& a = bodies[i - 1]->GetTransform();
            const Transform& b = bodies[i]->GetTransform();
            maxSwing = std::max(maxSwing, Angle(a.Forward(), b.Forward()));
            const Vector3 end = a.TransformPoint({0, 0, kLimbLength / 2});
            const Vector3 start = b.TransformPoint({0, 0, -kLimbLength / 2});
            maxGap = std::max(maxGap, Distance(end, start));
        }
    }
};

// The first limb stays kinematic: the rest hangs from it and bends as far as the limits let it.
TEST_F(ConeTwistJointTest, SimulatedChainFallsWithinItsLimitsAndKinematicFreezesIt) {
    LimbChain chain(world, 5);
    const std::vector<Vector3> start = chain.Positions();
    world.Step(10);
    EXPECT_EQ(chain.Positions(), start);  // kinematic: it stays where its transforms are

    chain.SetKinematic(false);
    chain.bodies[0]->SetKinematic(true);
    float maxSwing = 0, maxGap = 0;
    for (int i = 0; i < 100; ++i) {
        world.Step();
        chain.Measure(maxSwing, maxGap);
    }
    EXPECT_EQ(chain.bodies[0]->GetTransform().Position(), start[0]);
    EXPECT_LT(chain.bodies.back()->GetTransform().Position().y, start.back().y - 0.3f);  // it fell
    float finalSwing = 0, finalGap = 0;
    chain.Measure(finalSwing, finalGap);
    EXPECT_GT(finalSwing, kSwingLimit - 8.0f);  // as far as the limits let it
    EXPECT_LT(finalSwing, kSwingLimit + 1.0f);
    EXPECT_LT(maxSwing, kSwingLimit + 8.0f);    // a little give while it swings down
    EXPECT_LT(maxGap, 0.025f);

    chain.SetKinematic(true);
    const std::vector<Vector3> frozen = chain.Positions();
    world.Step(20);
    EXPECT_EQ(chain.Positions(), frozen);
}

}  // namespace
}  // namespace bf::test
