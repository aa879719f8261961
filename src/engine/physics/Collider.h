#pragma once
// A collision shape on a scene object. With a RigidBody on the object or one of its parents it is
// a part of that body (the nearest one); without, it is static. It collides on its object's layer.
#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Bounds.h"
#include "engine/core/Math.h"

namespace bf {

class RigidBody;
class PhysicsWorld;
namespace physics {
struct ColliderNode;
struct ColliderNodeDeleter {
    void operator()(ColliderNode* node) const;
};
class WorldImpl;
}  // namespace physics

enum class ShapeKind { Box, Sphere, Capsule };

class Collider : public Behaviour {
public:
    ~Collider() override;

    ShapeKind Kind() const { return kind; }
    // A trigger reports what it touches (OnTrigger) and never pushes.
    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool value);
    float Friction() const { return friction; }
    void SetFriction(float value);  // 0.. (0.6 default)
    // Share of the speed kept along the normal in a bounce, 0..1.
    float Bounciness() const { return bounciness; }
    void SetBounciness(float value);
    // The shape's centre in the object's local space.
    const Vector3& Center() const { return center; }
    void SetCenter(const Vector3& value);

    // The box around the shape in world space, following the object's scale.
    bf::Bounds Bounds() const;
    // The nearest enabled RigidBody on this object or its parents; null for a static collider.
    RigidBody* AttachedRigidBody() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnLayerChanged() override;

protected:
    explicit Collider(ShapeKind k) : kind(k) {}
    // Rebuilds the shape in the world after a change of its dimensions.
    void ShapeChanged();

    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};  // box
    float radius = 0.5f;    // sphere, capsule
    float height = 2.0f;    // capsule, caps included
    int direction = 1;      // capsule axis: 0 x, 1 y, 2 z

private:
    friend class physics::WorldImpl;
    friend struct physics::ColliderNode;
    ShapeKind kind;
    bool isTrigger = false;
    float friction = 0.6f;
    float bounciness = 0.0f;
    std::unique_ptr<physics::ColliderNode, physics::ColliderNodeDeleter> node;
};

}  // namespace bf
