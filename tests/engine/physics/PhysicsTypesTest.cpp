/*
 * Builds small scenes from JSON text and checks that the fields reach the colliders, bodies and
 * joints, first by reading them back and then by stepping the world. Build does the loading and
 * returns the number of errors, so a test can ask for a clean load or for a rejected one.
 */
#include "PhysicsFixture.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/PhysicsTypes.h"

namespace bf::test {
namespace {

class PhysicsTypesTest : public PhysicsTest {
protected:
    // The type names in the JSON are looked up in this registry, so they have to be registered
    // before Build runs.
    PhysicsTypesTest() { RegisterPhysicsTypes(TypeRegistry::Get()); }
    int Build(std::string_view text) {
        std::string error;
        auto json = ParseJson(text, "inline.scene.json", error);
        // ASSERT_TRUE returns without a value and cannot be used in a function that returns int. A
        // parse failure is recorded here and then counted as one error.
        EXPECT_TRUE(json) << error;
        if (!json) return 1;
        SceneBuilder builder(world.GetScene());
        builder.AddSceneFile(*json, "inline.scene.json");
        builder.Finish();
        // Read after Finish, so errors found while finishing count too.
        return builder.ErrorCount();
    }
};

TEST_F(PhysicsTypesTest, BodiesCollidersAndJointsComeFromData) {
    ASSERT_EQ(Build(R"({"objects": [
        {"name": "ground", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "size": [20, 1, 20], "friction": 0.9}]},
        {"name": "base", "id": "base", "layer": 8, "transform": {"position": [0, 3, 0]},
         "components": [{"type": "CapsuleCollider", "radius": 0.1, "height": 0.6, "direction": 2},
                        {"type": "RigidBody", "isKinematic": true}]},
        {"name": "ball", "transform": {"position": [0, 2, 0]},
         "components": [{"type": "SphereCollider", "radius": 0.3, "bounciness": 0.5, "center": [0, 0, 0]},
                        {"type": "RigidBody", "mass": 2, "collisionDetectionMode": "Continuous"},
                        {"type": "ConeTwistJoint", "connectedBody": "#base/RigidBody", "swingLimit1": 20,
                         "twistLimit": 5}]}]})"),
              0);
    EXPECT_TRUE(world.Log().Errors().empty());
    SceneObject* ball = world.GetScene().Find("ball");
    auto* body = ball->GetComponent<RigidBody>();
    EXPECT_FLOAT_EQ(body->Mass(), 2);
    EXPECT_EQ(body->CollisionDetectionMode(), CollisionDetection::Continuous);
    EXPECT_FLOAT_EQ(ball->GetComponent<SphereCollider>()->Bounciness(), 0.5f);
    auto* joint = ball->GetComponent<ConeTwistJoint>();
    // "#base/RigidBody" names an object by its id and then one of its components by type.
    EXPECT_EQ(joint->connectedBody.Get(), world.GetScene().Find("base")->GetComponent<RigidBody>());
    EXPECT_FLOAT_EQ(joint->swingLimit1, 20);
    auto* capsule = world.GetScene().Find("base")->GetComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->Direction(), 2);
    // Direction 2 is the z axis. The height of 0.6 includes the round ends, so half of it is 0.3.
    EXPECT_NEAR(capsule->Bounds().extents.z, 0.3f, 1e-5f);

    // Held by the joint to the kinematic base, the ball does not reach the ground.
    world.Step(50);
    // One second of free fall would cover almost 5 m, far more than the ball's height, so only the
    // joint can keep it up.
    EXPECT_GT(ball->GetTransform().Position().y, 1.5f);
    joint->SetEnabled(false);
    // The ball has a bounciness of 0.5, so it needs time to stop bouncing before it rests at its
    // radius of 0.3.
    world.Step(100);
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.3f, 0.02f);
}

TEST_F(PhysicsTypesTest, UnknownFieldsAreErrors) {
    // The misspelt key must both raise the error count and be named in the log.
    EXPECT_GT(Build(R"({"objects": [{"name": "a", "components": [{"type": "SphereCollider", "radios": 1}]}]})"), 0);
    EXPECT_TRUE(world.Log().Contains("radios"));
}

}  // namespace
}  // namespace bf::test
