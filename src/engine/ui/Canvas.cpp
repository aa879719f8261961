/*
 * Keeps a per-scene list of enabled canvases, sorts the visible ones for drawing and fits a root
 * canvas to the screen. A canvas joins the list in OnEnable and leaves it in OnDisable; the list
 * holds raw pointers, so it relies on that pairing. Layout computes scale and size for a root
 * canvas, while a nested one copies the factor of the nearest canvas above, so the outer one has
 * to be laid out first for the inner to get the current value.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UIRect.h"

namespace bf {

CanvasList& CanvasList::Of(Scene& scene) {
    if (auto* list = scene.Service<CanvasList>()) return *list;
    auto& list = scene.SetService(std::make_unique<CanvasList>());
    list.canvases.reserve(16);
    return list;
}

void CanvasList::DrawOrder(std::vector<Canvas*>& out) const {
    out.clear();
    for (Canvas* c : canvases) {
        bool shown = c->IsActiveAndEnabled();
        for (const Transform* t = c->GetTransform().Parent(); t && shown; t = t->Parent())
            if (const auto* above = t->Owner().GetComponent<Canvas>()) shown = above->Enabled();
        if (shown) out.push_back(c);
    }
    // std::sort is not stable, so the creation index settles equal sortOrder values and keeps
    // their order the same on each call.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->CreationIndex() < b->CreationIndex();
    });
}

void Canvas::OnCreate() {
    // Layout returns early unless the transform is a UIRect, so one is added when it is missing.
    if (!dynamic_cast<UIRect*>(&GetTransform())) Owner().AddComponent<UIRect>();
}

void Canvas::OnEnable() {
    auto& list = CanvasList::Of(Owner().GetScene()).canvases;
    // The search keeps a canvas from being listed, and so drawn, twice.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Canvas::OnDisable() {
    auto& list = CanvasList::Of(Owner().GetScene()).canvases;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

UIRect* Canvas::Rect() const { return dynamic_cast<UIRect*>(&GetTransform()); }

bool Canvas::IsRootCanvas() const {
    const Transform* parent = GetTransform().Parent();
    return !parent || !parent->Owner().FindInParents<Canvas>(true);
}

void Canvas::Layout(Vector2 screen) {
    UIRect* rect = Rect();
    if (!rect) return;
    if (!IsRootCanvas()) {
        const Canvas* above = GetTransform().Parent()->Owner().FindInParents<Canvas>(true);
        scaleFactor = above ? above->ScaleFactor() : 1;
        return;
    }
    const auto* scaler = GetComponent<CanvasScaler>();
    const float k = scaler && scaler->Enabled() ? scaler->ScaleFactorFor(screen) : 1.0f;
    scaleFactor = k;
    const Vector3 scale(k, k, 1);
    const Vector3 position(screen.x * 0.5f, screen.y * 0.5f, 0);
    if (rect->LocalScale() != scale) rect->SetLocalScale(scale);
    if (rect->LocalPosition() != position) rect->SetLocalPosition(position);
    if (rect->LocalRotation() != QuaternionIdentity) rect->SetLocalRotation(QuaternionIdentity);
    if (rect->AnchorMin() != Vector2Zero || rect->AnchorMax() != Vector2Zero) rect->SetAnchors(Vector2Zero, Vector2Zero);
    if (rect->Pivot() != Vector2(0.5f)) rect->SetPivot(Vector2(0.5f));
    // On a 1600x1200 screen with k = 2 the rectangle is 800x600 units, which the scale of 2 brings
    // back to full size around its centred pivot at (800, 600).
    const Vector2 size = screen / k;
    if (rect->SizeDelta() != size) rect->SetSizeDelta(size);
    rect->RefreshChildren();
}

}  // namespace bf
