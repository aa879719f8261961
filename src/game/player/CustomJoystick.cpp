/*
 * Tracks one finger from press to release and keeps the knob within pixelSize of the point where
 * it went down. OnPointerDown finds the touch behind the event and shows the base there; Update
 * follows that touch by its id and calls Cancel once it ends. Axis reads the deflection back from
 * the knob's position, so there is no separate value to keep in step.
 */
#include "game/player/CustomJoystick.h"

#include "engine/core/SceneObject.h"
#include "engine/data/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace bf {

Vector2 CustomJoystick::Axis() const {
    if (!IsVisible() || pixelSize <= 0) return Vector2(0);
    const Vector2 offset = HandlePosition() - Vector2(background->GetTransform().Position());
    // With pixelSize 120, a knob 60 pixels to the right gives (0.5, 0).
    return ClampMagnitude(offset / pixelSize, 1.0f);
}

bool CustomJoystick::IsVisible() const {
    Image* b = background.Get();
    return b && b->Owner().ActiveSelf();
}

Vector2 CustomJoystick::HandlePosition() const {
    Image* h = handle.Get();
    return h ? Vector2(h->GetTransform().Position()) : Vector2(0);
}

// Returns to the idle state from any other; OnCreate uses it to start hidden.
void CustomJoystick::Cancel() {
    if (Image* h = handle.Get()) h->GetTransform().SetLocalPosition(Vector3Zero);
    if (Image* b = background.Get()) b->Owner().SetActive(false);
    FingerId = -1;
}

bool CustomJoystick::PointerEventDataToTouch(const PointerEvent& eventData, Touch& touch) {
    for (const Touch& t : Input::Touches()) {
        // A pointer event is matched to a finger by position alone, and the first touch at that
        // spot wins.
        if (SqrMagnitude(t.position - eventData.position) < 1e-10f) {
            touch = t;
            return true;
        }
    }
    touch = Touch{};
    return false;
}

void CustomJoystick::OnCreate() { Cancel(); }

void CustomJoystick::OnPointerDown(const PointerEvent& eventData) {
    // A second finger can't take over a joystick already in use.
    if (IsVisible()) return;
    Touch touch;
    // With no matching touch FingerId stays -1, and the next Update hides the base again.
    if (PointerEventDataToTouch(eventData, touch)) FingerId = touch.fingerId;
    Image* b = background.Get();
    if (!b) return;
    b->Owner().SetActive(true);
    b->GetTransform().SetPosition(Vector3(eventData.position, 0));
    if (Image* h = handle.Get()) h->GetTransform().SetLocalPosition(Vector3Zero);
}

void CustomJoystick::Update() {
    const Touch* mine = nullptr;
    if (FingerId >= 0) {
        for (const Touch& t : Input::Touches()) {
            if (t.fingerId == FingerId) {
                mine = &t;
                break;
            }
        }
    }
    // A finger that has vanished from the touch list counts as lifted, just like one that reports
    // its end.
    if (!mine || mine->phase == TouchPhase::Ended || mine->phase == TouchPhase::Canceled) {
        if (IsVisible() || FingerId != -1) Cancel();
        return;
    }
    Image* b = background.Get();
    Image* h = handle.Get();
    if (!b || !h) return;
    const Vector2 centre(b->GetTransform().Position());
    // The length is limited before y is dropped, so a diagonal pull of (100, 100) with pixelSize
    // 120 leaves about 85 pixels sideways.
    Vector2 offset = ClampMagnitude(mine->position - centre, pixelSize > 0 ? pixelSize : 0.0f);
    if (lockVertical) offset.y = 0;
    h->GetTransform().SetPosition(Vector3(centre + offset, 0));
}

void CustomJoystick::Describe(TypeBuilder<CustomJoystick>& t) {
    t.Field("background", &CustomJoystick::background)
        .Field("handle", &CustomJoystick::handle)
        .Field("pixelSize", &CustomJoystick::pixelSize)
        .Field("lockVertical", &CustomJoystick::lockVertical);
}

}  // namespace bf
