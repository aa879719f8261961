/*
 * Keeps each transform's pose in its parent's space and derives the world pose only when asked.
 * Setters write local values and end in MarkDirty, which flags the subtree; the next world read
 * goes through UpdateWorld, which cleans the ancestors first and then caches matrix and rotation.
 * World setters convert into the parent's space and take the same path. A clean transform must
 * have only clean ancestors, so code that writes a local value or a parent link has to call
 * MarkDirty afterwards.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace bf {

Transform::~Transform() = default;

void Transform::MarkDirty() {
    // Counted even when already dirty, so that ChangeCount shows each change and not just the
    // first after a world read.
    ++changeCount;
    // Descendants of a dirty transform are dirty already: world values are always cleaned from
    // the root down, so the walk stops here.
    if (dirty) return;
    dirty = true;
    for (Transform* c : children) c->MarkDirtyFromParent();
}

void Transform::MarkDirtyFromParent() {
    // No count is raised here: ChangeCount adds the ancestors' counts, so raising descendants too
    // would count one move twice.
    if (dirty) return;
    dirty = true;
    for (Transform* c : children) c->MarkDirtyFromParent();
}

uint32_t Transform::ChangeCount() const {
    // Own changes plus every ancestor's: it grows whenever the world pose may have changed.
    uint32_t total = 0;
    // A child with count 2 under a root with count 3 reports 5; moving the root makes it 6 with
    // the child's own count untouched.
    for (const Transform* t = this; t; t = t->parent) total += t->changeCount;
    return total;
}

void Transform::UpdateWorld() const {
    if (!dirty) return;
    // Translation * rotation * scale, written out: the products with the mostly empty matrices
    // cost more than the rest of the update.
    const glm::mat3 r = glm::mat3_cast(localRotation);
    const Matrix4 local(Vector4(r[0] * localScale.x, 0), Vector4(r[1] * localScale.y, 0), Vector4(r[2] * localScale.z, 0),
                        Vector4(localPosition, 1));
    if (parent) {
        localToWorld = parent->LocalToWorld() * local;
        // Kept apart from the matrix, whose axes may be stretched or skewed by scale and so no
        // longer give a plain rotation.
        worldRotation = parent->Rotation() * localRotation;
    } else {
        localToWorld = local;
        worldRotation = localRotation;
    }
    dirty = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // UpdateWorld builds a matrix from this, and a quaternion of any other length would distort
    // its axes.
    localRotation = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale = s;
    ++scaleEpoch;
    MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPosition = p;
    localRotation = glm::normalize(q);
    MarkDirty();
}
Vector3 Transform::LocalEulerAngles() const { return bf::EulerAngles(localRotation); }
void Transform::SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Euler(degrees)); }

const Matrix4& Transform::LocalToWorld() const {
    UpdateWorld();
    return localToWorld;
}
// Inverted afresh on each call, so keep the result when mapping many points. No scale up the chain
// may be zero, since a flattened axis has no inverse.
Matrix4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vector3 Transform::Position() const { return Vector3(LocalToWorld()[3]); }
Quaternion Transform::Rotation() const {
    UpdateWorld();
    return worldRotation;
}
// Multiplies the scales axis by axis and ignores rotation, so it is exact only without rotations
// under a non-uniform scale. Under a parent scaled (2, 1, 1), a child turned 90 degrees about z
// still reports (2, 1, 1), though its own y axis is the stretched one.
Vector3 Transform::LossyScale() const {
    const Vector3 parentScale = parent ? parent->LossyScale() : Vector3(1);
    return parentScale * localScale;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent ? Vector3(parent->WorldToLocal() * Vector4(p, 1)) : p);
}
void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * q : q);
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    if (parent) {
        localPosition = Vector3(parent->WorldToLocal() * Vector4(p, 1));
        localRotation = glm::normalize(glm::inverse(parent->Rotation()) * q);
    } else {
        localPosition = p;
        localRotation = glm::normalize(q);
    }
    MarkDirty();
}
Vector3 Transform::EulerAngles() const { return bf::EulerAngles(Rotation()); }
void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(Euler(degrees)); }
void Transform::SetForward(const Vector3& forward) { SetRotation(LookRotation(forward, Vector3(0, 1, 0))); }

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(LocalToWorld() * Vector4(p, 1)); }
Vector3 Transform::TransformDirection(const Vector3& d) const { return Rotation() * d; }
Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(LocalToWorld() * Vector4(v, 0)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const { return Vector3(WorldToLocal() * Vector4(p, 1)); }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(Rotation()) * d; }
Vector3 Transform::InverseTransformVector(const Vector3& v) const { return Vector3(WorldToLocal() * Vector4(v, 0)); }

void Transform::Translate(const Vector3& delta, Space space) {
    // TransformDirection leaves scale out, so a Self delta of (0, 0, 2) moves two world units even
    // on an object scaled by 5.
    SetPosition(Position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    const Quaternion q = Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) SetLocalRotation(localRotation * q);
    else SetRotation(q * Rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    const float len = glm::length(axis);
    if (len < 1e-9f) return;
    const Quaternion q = AngleAxis(degrees, axis);
    if (space == Space::Self) SetLocalRotation(localRotation * q);
    else SetRotation(q * Rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const float len = glm::length(axis);
    if (len < 1e-9f) return;
    const Quaternion q = AngleAxis(degrees, axis);
    // Turns the offset from the point, then adds the point back. Around (1, 0, 0), an object at
    // (2, 0, 0) has offset (1, 0, 0); 180 degrees about y makes that (-1, 0, 0) and puts it at the
    // origin.
    SetPositionAndRotation(point + q * (Position() - point), q * Rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    SetRotation(LookRotation(worldPoint - Position(), worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent) return;
    // Starts at newParent itself, so parenting to oneself is refused too. A cycle would make every
    // walk up the parents endless.
    for (Transform* t = newParent; t; t = t->parent) {
        if (t == this) {
            LogError("'{}' cannot become a child of its own descendant", Name());
            return;
        }
    }
    if (newParent && &newParent->Owner().GetScene() != &Owner().GetScene()) {
        LogError("'{}' cannot be parented across scenes", Name());
        return;
    }
    // Read before the links change, because these values still depend on the old parent. Reading
    // them also cleans this transform, so the MarkDirty at the end does reach the descendants.
    const Vector3 worldPos = Position();
    const Quaternion worldRot = Rotation();
    const Vector3 worldScale = LossyScale();
    if (parent) parent->children.erase(std::find(parent->children.begin(), parent->children.end(), this));
    parent = newParent;
    if (parent) parent->children.push_back(this);
    ++scaleEpoch;
    if (worldPositionStays) {
        if (parent) {
            localPosition = Vector3(parent->WorldToLocal() * Vector4(worldPos, 1));
            localRotation = glm::normalize(glm::inverse(parent->Rotation()) * worldRot);
            const Vector3 ps = parent->LossyScale();
            // Undoes the new parent's scale per axis: a world scale of 6 under a parent scale of 2
            // becomes 3. An axis the parent flattens to 0 gets 0 instead of a division by zero.
            localScale = Vector3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                                 ps.z != 0 ? worldScale.z / ps.z : 0);
        } else {
            localPosition = worldPos;
            localRotation = worldRot;
            localScale = worldScale;
        }
    }
    MarkDirty();
    Owner().RefreshActivation();
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent) t = t->parent;
    return *t;
}

int Transform::SiblingIndex() const {
    if (!parent) return 0;
    auto it = std::find(parent->children.begin(), parent->children.end(), this);
    return static_cast<int>(it - parent->children.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent) return;
    auto& siblings = parent->children;
    // Taken out first, so the index counts among the other siblings: moving A to 1 in A, B, C
    // leaves B, C and gives B, A, C. Anything past the end is clamped to last place, which
    // SetAsLastSibling relies on.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Transform* Transform::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : children) {
        if (c->Name() != head) continue;
        if (slash == std::string_view::npos) return c;
        // A miss below one child goes on to the next of the same name, so "a/b" is found even when
        // only the second "a" has a "b".
        if (Transform* found = c->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent)
        if (t == &ancestor) return true;
    return false;
}

}  // namespace bf
