/*
 * Gives the physics tests a common layer table, a component that records callbacks, and short
 * builders for scene objects. PhysicsTest adds a PhysicsSystem with those settings to its world; a
 * test then builds its objects, calls world.Step and reads transforms or a ContactProbe. The
 * builders return references to objects that live in the world, so these are good only until the
 * object is destroyed.
 */
#pragma once
// A headless world with physics stepped once per frame (frame time = fixed step), and builders for
// the bodies the tests throw around.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace bf::test {

// Scenes written as JSON in the tests use these layers by number, so a change here has to be made
// there too.
inline constexpr int kCorpse = 8;
inline constexpr int kArrow = 9;
inline constexpr int kGhost = 10;  // collides with nothing but Default

inline PhysicsSettings TestPhysicsSettings() {
    PhysicsSettings s;
    s.layerNames[3] = "Arms";
    s.layerNames[kCorpse] = "Corpse";
    s.layerNames[kArrow] = "Arrow";
    s.layerNames[kGhost] = "Ghost";
    // The loop includes kGhost itself, so two ghosts pass through each other as well.
    for (int i = 0; i < kLayerCount; ++i) s.SetLayersCollide(kGhost, i, i == 0);
    return s;
}

// Records the contact callbacks it receives.
struct ContactProbe : Behaviour {
    // Copied out of the Contact so that a test can read it after the step. The pointers are not
    // owned and go stale once their objects are destroyed.
    struct Seen {
        Collider* other;
        Collider* self;
        RigidBody* otherBody;
        Vector3 normal;
        int pointCount;
    };
    std::vector<Seen> contacts;
    std::vector<Collider*> triggers;
    // Runs parallel to triggers: entry i is the frame in which triggers[i] came in.
    std::vector<int> triggerSteps;
    void OnContact(const Contact& c) override {
        // Only the first point's normal is kept; a contact without points gets a zero normal
        // instead of a read from points[0].
        contacts.push_back({c.collider, c.thisCollider, c.rigidBody, c.pointCount ? c.points[0].normal : Vector3(0), c.pointCount});
    }
    void OnTrigger(Collider& other) override {
        triggers.push_back(&other);
        triggerSteps.push_back(Time::frameCount);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    // At 0.02 s a frame, Step(50) is one second.
    PhysicsTest() : world(World::Options{.frameTime = 0.02f}) {
        world.GetEngine().AddSystem(std::make_unique<PhysicsSystem>(TestPhysicsSettings()));
    }

    PhysicsWorld& Physics() { return *world.GetScene().Service<PhysicsWorld>(); }

    SceneObject& Ground(int layer = 0) {
        SceneObject& g = world.Create("ground");
        g.SetLayer(layer);
        // The box is 1 m high, so its top lies at y = 0 and a ball at rest on it has its centre at
        // its radius.
        g.GetTransform().SetPosition({0, -0.5f, 0});
        g.AddComponent<BoxCollider>().SetSize({100, 1, 100});
        return g;
    }

    RigidBody& Ball(const Vector3& position, float radius = 0.25f, int layer = 0) {
        SceneObject& o = world.Create("ball");
        o.SetLayer(layer);
        o.GetTransform().SetPosition(position);
        o.AddComponent<SphereCollider>().SetRadius(radius);
        return o.AddComponent<RigidBody>();
    }

    // Has no RigidBody, which is what makes it static.
    SceneObject& StaticBox(const Vector3& position, const Vector3& size, int layer = 0, bool trigger = false) {
        SceneObject& o = world.Create("box");
        o.SetLayer(layer);
        o.GetTransform().SetPosition(position);
        auto& box = o.AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetTrigger(trigger);
        return o;
    }

    // A kinematic capsule limb on the Corpse layer, as crowds carry them.
    SceneObject& KinematicLimb(const Vector3& position) {
        SceneObject& limb = world.Create("limb");
        limb.SetLayer(kCorpse);
        limb.GetTransform().SetPosition(position);
        auto& capsule = limb.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.08f);
        capsule.SetHeight(0.5f);
        limb.AddComponent<RigidBody>().SetKinematic(true);
        return limb;
    }

    World world;
};

}  // namespace bf::test
