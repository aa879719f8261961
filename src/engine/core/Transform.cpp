#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace bf {
namespace {

Quaternion EulerToQuat(const Vector3& deg) {
    const Vector3 r = glm::radians(deg);
    // Applied about z, then x, then y.
    return glm::angleAxis(r.y, Vector3(0, 1, 0)) * glm::angleAxis(r.x, Vector3(1, 0, 0)) *
           glm::angleAxis(r.z, Vector3(0, 0, 1));
}

Vector3 QuatToEuler(const Quaternion& q) {
    // Inverse of EulerToQuat: R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]; R[1][2] (row 1, col 2) = -sin(x)
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    Vector3 deg = glm::degrees(Vector3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        if (deg[i] < 0) deg[i] += 360.0f;
        if (deg[i] >= 360.0f) deg[i] -= 360.0f;
    }
    return deg;
}

Quaternion LookAtRotation(const Vector3& forward, const Vector3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return Quaternion(1, 0, 0, 0);
    const Vector3 f = forward / len;
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}

}  // namespace

Transform::~Transform() = default;

void Transform::MarkDirty() {
    ++changeCount;
    if (dirty) {
        // Children of a dirty transform are dirty already; they still count the change.
        for (Transform* c : children) c->MarkDirty();
        return;
    }
    dirty = true;
    for (Transform* c : children) c->MarkDirty();
}

uint32_t Transform::ChangeCount() const { return changeCount; }

void Transform::UpdateWorld() const {
    if (!dirty) return;
    Matrix4 local = glm::translate(Matrix4(1), localPosition) * glm::mat4_cast(localRotation) *
                    glm::scale(Matrix4(1), localScale);
    if (parent) {
        localToWorld = parent->LocalToWorld() * local;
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
    localRotation = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale = s;
    MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPosition = p;
    localRotation = glm::normalize(q);
    MarkDirty();
}
Vector3 Transform::LocalEulerAngles() const { return QuatToEuler(localRotation); }
void Transform::SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

const Matrix4& Transform::LocalToWorld() const {
    UpdateWorld();
    return localToWorld;
}
Matrix4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vector3 Transform::Position() const { return Vector3(LocalToWorld()[3]); }
Quaternion Transform::Rotation() const {
    UpdateWorld();
    return worldRotation;
}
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
Vector3 Transform::EulerAngles() const { return QuatToEuler(Rotation()); }
void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(EulerToQuat(degrees)); }
void Transform::SetForward(const Vector3& forward) { SetRotation(LookAtRotation(forward, Vector3(0, 1, 0))); }

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(LocalToWorld() * Vector4(p, 1)); }
Vector3 Transform::TransformDirection(const Vector3& d) const { return Rotation() * d; }
Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(LocalToWorld() * Vector4(v, 0)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const { return Vector3(WorldToLocal() * Vector4(p, 1)); }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(Rotation()) * d; }
Vector3 Transform::InverseTransformVector(const Vector3& v) const { return Vector3(WorldToLocal() * Vector4(v, 0)); }

void Transform::Translate(const Vector3& delta, Space space) {
    SetPosition(Position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    const Quaternion q = EulerToQuat(eulerDegrees);
    if (space == Space::Self) SetLocalRotation(localRotation * q);
    else SetRotation(q * Rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    const float len = glm::length(axis);
    if (len < 1e-9f) return;
    const Quaternion q = glm::angleAxis(glm::radians(degrees), axis / len);
    if (space == Space::Self) SetLocalRotation(localRotation * q);
    else SetRotation(q * Rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const float len = glm::length(axis);
    if (len < 1e-9f) return;
    const Quaternion q = glm::angleAxis(glm::radians(degrees), axis / len);
    SetPositionAndRotation(point + q * (Position() - point), q * Rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    SetRotation(LookAtRotation(worldPoint - Position(), worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent) return;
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
    const Vector3 worldPos = Position();
    const Quaternion worldRot = Rotation();
    const Vector3 worldScale = LossyScale();
    if (parent) parent->children.erase(std::find(parent->children.begin(), parent->children.end(), this));
    parent = newParent;
    if (parent) parent->children.push_back(this);
    if (worldPositionStays) {
        if (parent) {
            localPosition = Vector3(parent->WorldToLocal() * Vector4(worldPos, 1));
            localRotation = glm::normalize(glm::inverse(parent->Rotation()) * worldRot);
            const Vector3 ps = parent->LossyScale();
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
        if (Transform* found = c->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent)
        if (t == &ancestor) return true;
    return false;
}

}  // namespace bf
