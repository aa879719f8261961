#pragma once
// Private to the physics module: the Bullet side of colliders, bodies and joints.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace bf {
class RigidBody;
class ConeTwistJoint;
}  // namespace bf

namespace bf::physics {

class WorldImpl;
struct BodyNode;
struct ColliderNode;

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }
// The lengths of a world matrix's axes: they change when any scale on the way to the root does.
inline Vector3 ScaleProbe(const Matrix4& m) {
    return Vector3(glm::dot(Vector3(m[0]), Vector3(m[0])), glm::dot(Vector3(m[1]), Vector3(m[1])), glm::dot(Vector3(m[2]), Vector3(m[2])));
}
inline bool ScaleMoved(const Vector3& probe, const Vector3& baked) {
    const Vector3 d = glm::abs(probe - baked);
    return d.x + d.y + d.z > 1e-5f * (baked.x + baked.y + baked.z);
}

// A collider's dimensions after its object's scale.
struct ScaledShape {
    ShapeKind kind = ShapeKind::Box;
    Vector3 halfExtents{0.5f};  // box
    float radius = 0.5f;        // sphere, capsule
    float halfSegment = 0;      // capsule: half the distance between the caps' centres
    int axis = 1;               // capsule
    float Volume() const;
    // The smallest half-size: how thin the shape is.
    float Thinnest() const;
};

// What a Bullet object's user pointer leads to.
struct ObjectOwner {
    BodyNode* body = nullptr;          // the body it moves with; null for static colliders
    ColliderNode* collider = nullptr;  // the collider it stands for; null for a body's compound
};

struct ColliderNode {
    explicit ColliderNode(Collider& c);
    ~ColliderNode();

    static ScaledShape ShapeOf(const Collider& c, const Vector3& lossyScale);
    // The shape for the collider's current dimensions and scale.
    void BuildShape();
    // Builds it only when the dimensions or the scale changed.
    void EnsureShape();
    // Where the shape sits in the world: the object's rotation at the scaled centre.
    btTransform WorldPose() const;
    int Layer() const { return collider->Owner().Layer(); }
    bool IsTrigger() const { return collider->IsTrigger(); }

    Collider* collider;
    Handle handle;
    uint32_t id;
    WorldImpl* world = nullptr;  // set while it takes part in a world
    BodyNode* body = nullptr;    // the body it is a part (or a following trigger) of
    ScaledShape scaled;
    std::unique_ptr<btConvexInternalShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static colliders and triggers have their own
    bool objectInWorld = false;
    ObjectOwner owner;
    btTransform localToBody = btTransform::getIdentity();
    int childIndex = -1;  // in the body's compound
    Vector3 bakedScale{0};
    bool shapeDirty = true;
    uint32_t seenChange = 0;
    int slot = -1;  // in the world's list of static colliders
};

struct BodyNode {
    explicit BodyNode(RigidBody& b);
    ~BodyNode();

    // The Bullet pose from the transform: the object's rotation at the centre of mass.
    btTransform PoseFromTransform() const;

    // What every step reads, together.
    std::unique_ptr<btRigidBody> rb;
    Transform* transform = nullptr;  // the body's object's, taken when built
    Vector3 comLocal{0};             // object space, before scale
    Vector3 scaleProbe{1};           // lengths of the world matrix's axes when built
    bool uniformChain = false;       // every scale up to the root uniform: turning keeps the probe
    bool inWorld = false;
    bool kinematic = false;  // copies of the settings
    bool continuous = false;
    bool gravity = true;
    bool movePosition = false, moveRotation = false;
    bool moved = false;      // moved by MovePosition this step: its pose goes back to the transform
    bool inContact = false;  // touched something solid in this step
    uint32_t seenChange = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderNode*> triggers;  // trigger colliders that follow the body

    RigidBody* body;
    Handle handle;
    WorldImpl* world = nullptr;
    btEmptyShape empty;
    ObjectOwner owner;
    std::vector<ColliderNode*> parts;  // solid colliders, in compound order
    Vector3 bakedScale{1};             // the object's scale the body was built at
    int slot = -1;                     // in the world's list of bodies
    int simSlot = -1;                  // in the world's list of simulated bodies
    int depth = 0;                     // in the hierarchy, for writing poses back parents first
    int layerGroup = 0;
    int layerMask = 0;
    Vector3 targetPosition{0};
    Quaternion targetRotation{1, 0, 0, 0};
    btTransform preStepPose = btTransform::getIdentity();
    btVector3 preStepVelocity{0, 0, 0};
};

struct JointNode {
    explicit JointNode(ConeTwistJoint& j) : joint(&j) {}
    ConeTwistJoint* joint;
    WorldImpl* world = nullptr;
    std::unique_ptr<btConeTwistConstraint> constraint;
    bool inWorld = false;
    BodyNode* a = nullptr;
    BodyNode* b = nullptr;  // null: joined to the world
    // The joint frame in the connected object's space (unscaled), taken when first made: the rest pose.
    bool restTaken = false;
    const RigidBody* restConnected = nullptr;
    btTransform restInB = btTransform::getIdentity();
    int slot = -1;
};

}  // namespace bf::physics
