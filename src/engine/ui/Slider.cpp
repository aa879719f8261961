/*
 * Keeps a number within a range and mirrors it in the anchors of the fill and the handle. The
 * setters and the pointer all end in Set, which limits the value, moves the visuals and then
 * notifies; FollowPointer first turns a screen point into a fraction of the sliding area.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIRect.h"

namespace bf {

int Slider::Axis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

bool Slider::Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

float Slider::Limit(float v) const {
    if (!std::isfinite(v)) v = minValue;
    // The bounds are put in order first, so a minValue of 10 with a maxValue of 0 still limits to
    // 0..10.
    const float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
    v = Clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    v = Limit(v);
    if (v == value) {
        // An unchanged value can still need new anchors: 5 moves from 0.5 to 0.25 when maxValue
        // goes from 10 to 20.
        UpdateVisuals();
        return;
    }
    value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueSilently(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
    minValue = v;
    // Setting the value again brings it into the new range, and listeners hear of it if that
    // changes it.
    SetValue(value);
}
void Slider::SetMaxValue(float v) {
    maxValue = v;
    SetValue(value);
}
void Slider::SetWholeNumbers(bool on) {
    wholeNumbers = on;
    SetValue(value);
}

float Slider::NormalizedValue() const { return InverseLerp(minValue, maxValue, value); }
void Slider::SetNormalizedValue(float n) { SetValue(LerpUnclamped(minValue, maxValue, Clamp01(n))); }

bool Slider::IsInteractable() const { return interactable && CanvasGroup::InteractableOf(Owner()); }

void Slider::OnEnable() { UpdateVisuals(); }

void Slider::UpdateVisuals() {
    const int axis = Axis();
    const float n = NormalizedValue();
    if (UIRect* fill = fillRect.Get()) {
        Vector2 min = fill->AnchorMin(), max = fill->AnchorMax();
        // At n = 0.3 a reversed fill spans 0.7 to 1 and the handle sits at 0.7. The anchors of the
        // other axis are kept.
        min[axis] = Reversed() ? 1 - n : 0;
        max[axis] = Reversed() ? 1 : n;
        fill->SetAnchors(min, max);
    }
    if (UIRect* handle = handleRect.Get()) {
        Vector2 min = handle->AnchorMin(), max = handle->AnchorMax();
        min[axis] = max[axis] = Reversed() ? 1 - n : n;
        handle->SetAnchors(min, max);
    }
}

void Slider::FollowPointer(Vector2 screenPoint) {
    // Along the area the handle slides in (its parent), else the fill's, else the slider's own.
    const UIRect* area = nullptr;
    // The handle itself moves with the value, so its parent is the fixed frame to measure in.
    if (UIRect* h = handleRect.Get()) area = dynamic_cast<const UIRect*>(h->Parent());
    if (!area)
        if (UIRect* f = fillRect.Get()) area = dynamic_cast<const UIRect*>(f->Parent());
    if (!area) area = dynamic_cast<const UIRect*>(&GetTransform());
    Vector2 local;
    if (!area || !area->ScreenToLocal(screenPoint, local)) return;
    const int axis = Axis();
    const Rect2D r = area->Rect();
    // Over an area from -50 to 50, a local 25 gives 0.75, or 0.25 when reversed.
    const float n = InverseLerp(r.Min()[axis], r.Max()[axis], local[axis]);
    SetNormalizedValue(Reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    if (IsInteractable()) FollowPointer(e.position);
}

void Slider::OnPointerMove(const PointerEvent& e) {
    if (IsInteractable()) FollowPointer(e.position);
}

}  // namespace bf
