/*
 * Keeps the settings shared by the collider kinds and passes changes on to the physics world.
 * OnEnable adds the collider to its world if there is one, the setters then report through
 * ShapeChanged, and OnDisable takes it out again. Bounds needs no world, as it works from the
 * fields and the transform on each call.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/BulletNodes.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WorldImpl.h"

namespace bf {

Collider::~Collider() = default;

void Collider::SetTrigger(bool value) {
    if (isTrigger == value) return;
    isTrigger = value;
    ShapeChanged();
}

void Collider::SetFriction(float value) {
    friction = std::max(0.0f, value);
    ShapeChanged();
}

void Collider::SetBounciness(float value) {
    bounciness = Clamp01(value);
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& value) {
    center = value;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    // Outside a world the new value simply stays in its field.
    if (node && node->world) node->world->ColliderChanged(*this);
}

bf::Bounds Collider::Bounds() const {
    const Transform& t = GetTransform();
    const physics::ScaledShape s = physics::ColliderNode::ShapeOf(*this, t.LossyScale());
    const Vector3 c = t.TransformPoint(center);
    const Quaternion r = t.Rotation();
    switch (s.kind) {
        case ShapeKind::Box: {
            // Rotation and centre only: ShapeOf has already put the scale into halfExtents, and a
            // scaled matrix would apply it twice.
            Matrix4 m = glm::mat4_cast(r);
            m[3] = Vector4(c, 1);
            return bf::Bounds{Vector3(0), s.halfExtents}.Transformed(m);
        }
        case ShapeKind::Sphere: return bf::Bounds{c, Vector3(s.radius)};
        case ShapeKind::Capsule: {
            Vector3 axis(0);
            axis[s.axis] = 1;
            // From the centre to one cap's centre. Unrotated at the origin, with axis y,
            // halfSegment 0.5 and radius 0.5, d is (0, 0.5, 0) and the box runs from (-0.5, -1,
            // -0.5) to (0.5, 1, 0.5).
            const Vector3 d = r * axis * s.halfSegment;
            return bf::Bounds::FromMinMax(glm::min(c - d, c + d) - Vector3(s.radius),
                                          glm::max(c - d, c + d) + Vector3(s.radius));
        }
    }
    return bf::Bounds{c, Vector3(0)};
}

RigidBody* Collider::AttachedRigidBody() const { return physics::NearestLiveBody(*this); }

void Collider::OnEnable() {
    if (auto* w = physics::WorldFor(*this)) w->AddCollider(*this);
}

void Collider::OnDisable() {
    if (node && node->world) node->world->RemoveCollider(*this);
}

void Collider::OnLayerChanged() { ShapeChanged(); }

}  // namespace bf
