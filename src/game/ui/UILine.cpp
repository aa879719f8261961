/*
 * Makes one image from the template beside this element and, in each AfterUpdate, lays it between
 * the element and the target's point on the screen. OnCreate makes the image, enabling and
 * disabling only show or hide it, and nothing is drawn until image, target and camera all exist.
 */
#include "game/ui/UILine.h"

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "game/core/ExtensionMethods.h"

namespace bf {

void UILine::OnCreate() {
    canvasScaler.Reset(FindInParents<CanvasScaler>(true));
    transform.Reset(&GetTransform());
    cam.Reset(Camera::Main());
    if (!lineTemplate) return;
    Transform* parent = GetTransform().Parent();
    SceneObject* made = Instantiate(*lineTemplate, Owner().GetScene(), parent);
    if (!made) return;
    line.Reset(made->GetComponent<Image>());
    // Taking this element's place puts the line just before it: drawn under it.
    made->GetTransform().SetSiblingIndex(GetTransform().SiblingIndex());
}

void UILine::OnEnable() { ShowLine(true); }

void UILine::OnDisable() { ShowLine(false); }

void UILine::ShowLine(bool shown) {
    if (Image* image = line.Get()) image->Owner().SetActive(shown);
}

void UILine::AfterUpdate() {
    Image* image = line.Get();
    const Transform* aim = target.Get();
    if (!image || !aim) return;
    if (!cam) cam.Reset(Camera::Main());  // the camera may come after the UI
    const Camera* camera = cam.Get();
    if (!camera) return;
    const Vector3 p = GetTransform().Position();
    const Vector3 v = camera->WorldToScreenPoint(aim->Position()) - p;
    const float length = glm::length(v);
    // Written as a negated test so that a NaN length returns as well as a zero one, which would
    // give LookRotation no direction.
    if (!(length > 0)) return;
    Transform& t = image->GetTransform();
    // The centre goes halfway: p = (100, 100) and v = (300, 400) give (250, 300) and a length of
    // 500. LookRotation points the z axis along v, and the quarter turn about y brings the x axis,
    // the one stretched below, onto that line.
    t.SetPositionAndRotation(p + v * 0.5f, LookRotation(v) * Euler(0, 90, 0));
    // Only the length is divided by k: 500 at k = 0.5 becomes a local scale of 1000.
    const float k = canvasScaler ? ExtensionMethods::GetRelative4K(*canvasScaler) : 1.0f;
    t.SetLocalScale(Vector3(length / k, width, t.LocalScale().z));
}

void UILine::Describe(TypeBuilder<UILine>& t) {
    t.Field("lineTemplate", &UILine::lineTemplate).Field("target", &UILine::target).Field("width", &UILine::width);
}

}  // namespace bf
