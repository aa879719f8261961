/*
 * Turns colliders and bodies into their Bullet counterparts. A collider's fields and world scale
 * become a ScaledShape in ShapeOf, BuildShape makes the Bullet shape from that, and EnsureShape
 * repeats the work only when something changed. Poses carry rotation and position only, since the
 * scale is already baked into the shapes. The deleters let a node's world forget it before the
 * memory goes.
 */
#include "engine/physics/BulletNodes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WorldImpl.h"

namespace bf::physics {
namespace {
constexpr float kMinSize = 1e-4f;  // metres: shapes never collapse to nothing
uint32_t nextColliderId = 0;
int nextBodyId = 0;
}  // namespace

float ScaledShape::Volume() const {
    switch (kind) {
        case ShapeKind::Box: return 8.0f * halfExtents.x * halfExtents.y * halfExtents.z;
        case ShapeKind::Sphere: return 4.0f / 3.0f * Pi * radius * radius * radius;
        // A cylinder of length 2 * halfSegment plus the two caps, which together make one full
        // sphere.
        case ShapeKind::Capsule: return Pi * radius * radius * (2.0f * halfSegment + 4.0f / 3.0f * radius);
    }
    return 0;
}

float ScaledShape::Thinnest() const {
    if (kind == ShapeKind::Box) return std::min({halfExtents.x, halfExtents.y, halfExtents.z});
    return radius;
}

ColliderNode::ColliderNode(Collider& c) : collider(&c), handle(c.GetHandle()), id(++nextColliderId) {
    owner.collider = this;
}

ColliderNode::~ColliderNode() = default;

ScaledShape ColliderNode::ShapeOf(const Collider& c, const Vector3& lossyScale) {
    const Vector3 s = glm::abs(lossyScale);
    ScaledShape out;
    out.kind = c.kind;
    switch (c.kind) {
        case ShapeKind::Box:
            // Absolute values let a mirrored object keep a valid shape: size 2 at scale -3 gives a
            // half extent of 3.
            out.halfExtents = glm::max(glm::abs(c.size) * s * 0.5f, Vector3(kMinSize));
            break;
        case ShapeKind::Sphere:
            // A sphere cannot stretch per axis, so the largest scale wins: radius 0.5 at scale (1,
            // 2, 1) becomes 1.
            out.radius = std::max(std::fabs(c.radius) * std::max({s.x, s.y, s.z}), kMinSize);
            break;
        case ShapeKind::Capsule: {
            const int axis = std::clamp(c.direction, 0, 2);
            // The two axes other than the capsule's own: for axis 1 these are 2 and 0.
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            out.axis = axis;
            out.radius = std::max(std::fabs(c.radius) * across, kMinSize);
            // Never less than the radius, so halfSegment cannot go negative. At scale 1 with
            // radius 0.5, height 2 gives halfTotal 1 and halfSegment 0.5; height 0.6 is raised to
            // 0.5 and leaves halfSegment 0, a plain sphere.
            const float halfTotal = std::max(std::fabs(c.height) * s[axis] * 0.5f, out.radius);
            out.halfSegment = halfTotal - out.radius;
            break;
        }
    }
    return out;
}

void ColliderNode::BuildShape() {
    bakedScale = collider->GetTransform().LossyScale();
    scaled = ShapeOf(*collider, bakedScale);
    switch (scaled.kind) {
        case ShapeKind::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(scaled.halfExtents));
            // The margin must stay below the half extents, or a thin box would have no core left
            // inside it. A smallest half extent of 0.05 gives 0.01; from 0.2 upwards the margin is
            // 0.04.
            box->setMargin(std::min(0.04f, 0.2f * scaled.Thinnest()));
            shape = std::move(box);
            break;
        }
        case ShapeKind::Sphere: shape = std::make_unique<btSphereShape>(scaled.radius); break;
        case ShapeKind::Capsule: {
            // Bullet measures a capsule's height between the cap centres, not end to end.
            const float h = 2.0f * scaled.halfSegment;
            if (scaled.axis == 0) shape = std::make_unique<btCapsuleShapeX>(scaled.radius, h);
            else if (scaled.axis == 2) shape = std::make_unique<btCapsuleShapeZ>(scaled.radius, h);
            else shape = std::make_unique<btCapsuleShape>(scaled.radius, h);
            break;
        }
    }
    shape->setUserPointer(this);
    // The assignment above freed the old shape, so the collider's own object must be pointed at
    // the new one before Bullet uses it again. A body's compound is not updated here.
    if (object) object->setCollisionShape(shape.get());
}

void ColliderNode::EnsureShape() {
    // The scale is compared exactly, so a change in any parent's scale that reaches this object
    // also causes a rebuild.
    if (shape && !shapeDirty && bakedScale == collider->GetTransform().LossyScale()) return;
    BuildShape();
    shapeDirty = false;
}

btTransform ColliderNode::WorldPose() const {
    const Transform& t = collider->GetTransform();
    return ToBt(t.TransformPoint(collider->center), t.Rotation());
}

BodyNode::BodyNode(RigidBody& b) : body(&b), handle(b.GetHandle()) {
    transform = &b.GetTransform();
    // Placeholder values: mass 1 and an empty shape. There is no motion state, so Bullet does not
    // write poses to the transform by itself.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &empty);
    rb = std::make_unique<btRigidBody>(info);
    owner.body = this;
    rb->setUserPointer(&owner);
    // The mask keeps the id within 30 bits and non-negative; after 0x3fffffff it wraps to 0.
    rb->setUserIndex(nextBodyId = (nextBodyId + 1) & 0x3fffffff);  // the pair filter reads it
    rb->setSleepingThresholds(0.1f, 0.15f);
    // Room for colliders that join later (those of an arrow stuck in a limb fall to the limb's
    // body when the arrow's own goes), so that they join without allocating.
    parts.reserve(4);
    triggers.reserve(4);
}

BodyNode::~BodyNode() = default;

btTransform BodyNode::PoseFromTransform() const {
    // The matrix applies the scale to comLocal, which is stored unscaled; the rotation is taken
    // separately because Bullet poses hold no scale.
    const Matrix4& m = transform->LocalToWorld();
    return ToBt(Vector3(m * Vector4(comLocal, 1)), transform->Rotation());
}

}  // namespace bf::physics

namespace bf::physics {

// A null world means the node takes part in none, so there is nothing to unregister.
void ColliderNodeDeleter::operator()(ColliderNode* n) const {
    if (n->world) n->world->Forget(*n);
    delete n;
}

void BodyNodeDeleter::operator()(BodyNode* n) const {
    if (n->world) n->world->Forget(*n);
    delete n;
}

void JointNodeDeleter::operator()(JointNode* n) const {
    if (n->world) n->world->Forget(*n);
    delete n;
}

}  // namespace bf::physics
