#pragma once
// Creating objects from templates and cloning live objects. The whole tree is built and every
// field set before OnCreate / OnEnable run (at once, before Instantiate returns). References
// that point inside the template or the cloned tree go to the new copy's own parts; others are
// kept as they are.
#include "engine/core/Math.h"

namespace bf {

class Scene;
class SceneObject;
class Template;
class Transform;

// Null (with the errors logged) when the template's root cannot be built, or when parent
// belongs to another scene.
SceneObject* Instantiate(const Template& t, Scene& scene, Transform* parent = nullptr);
// position and rotation are in world space.
SceneObject* Instantiate(const Template& t, Scene& scene, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);

// A deep copy of a live object and its children: every registered field of every component is
// copied (code listeners of action lists are not). The copy goes into the original's scene.
SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
SceneObject* Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);

}  // namespace bf
