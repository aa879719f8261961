#pragma once
// Position, rotation and scale in a hierarchy. World values are cached and recomputed lazily.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace bf {

enum class Space { Self, World };

class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override;

    const Vector3& LocalPosition() const { return localPosition; }
    const Quaternion& LocalRotation() const { return localRotation; }
    const Vector3& LocalScale() const { return localScale; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 LossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 EulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);

    Vector3 Right() const { return Rotation() * Vector3(1, 0, 0); }
    Vector3 Up() const { return Rotation() * Vector3(0, 1, 0); }
    Vector3 Forward() const { return Rotation() * Vector3(0, 0, 1); }
    void SetForward(const Vector3& forward);

    const Matrix4& LocalToWorld() const;
    Matrix4 WorldToLocal() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;  // rotation only
    Vector3 TransformVector(const Vector3& v) const;     // rotation and scale
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space space = Space::Self);
    // Rotates by Euler angles in degrees about the object's own axes or the world's.
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3(0, 1, 0));

    Transform* Parent() const { return parent; }
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform& Root();
    int ChildCount() const { return static_cast<int>(children.size()); }
    Transform* Child(int index) const { return children[static_cast<size_t>(index)]; }
    const std::vector<Transform*>& Children() const { return children; }
    // Room for children that come and go later (things that stick in a limb), so that parenting
    // them then does not reach the heap.
    void ReserveChildren(size_t count) { children.reserve(count); }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // A descendant by name; "a/b" walks one level per part.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    // Grows each time this transform's world pose may have changed; systems compare it.
    uint32_t ChangeCount() const;
    // Grows whenever any transform's scale or parent changes: while it stands still, no lossy
    // scale anywhere has changed except through rotations under a non-uniform scale.
    static uint32_t ScaleEpoch() { return scaleEpoch; }

private:
    friend class SceneObject;
    friend class Scene;
    void MarkDirty();
    void MarkDirtyFromParent();
    void UpdateWorld() const;

    Vector3 localPosition{0, 0, 0};
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1, 1, 1};
    Transform* parent = nullptr;
    std::vector<Transform*> children;

    mutable Matrix4 localToWorld{1};
    mutable Quaternion worldRotation{1, 0, 0, 0};
    mutable bool dirty = true;
    uint32_t changeCount = 0;
    inline static uint32_t scaleEpoch = 0;
};

}  // namespace bf
