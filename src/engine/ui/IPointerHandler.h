#pragma once
// Pointer events of the UI. A behaviour that implements IPointerHandler receives the events of
// the topmost raycast-target graphic under the pointer when it is the first handler found from
// that graphic's object up through its parents. Touches and the mouse alike; the event carries
// the pointer's id and position so that a handler can find the touch that caused it.
#include "engine/core/Math.h"

namespace bf {

class SceneObject;

// The mouse's pointer id; touches use their finger ids (0 and up).
inline constexpr int kMousePointerId = -1;

struct PointerEvent {
    int pointerId = kMousePointerId;
    Vector2 position{0, 0};       // screen pixels, bottom-left origin, exactly as Input reports it
    Vector2 delta{0, 0};          // moved since the last frame, pixels
    Vector2 pressPosition{0, 0};  // where the pointer went down
    bool isTouch = false;
    SceneObject* target = nullptr;  // the object of the graphic hit; valid during the call only
};

class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    // Sent to the handler that got the down, wherever the pointer is now.
    virtual void OnPointerUp(const PointerEvent&) {}
    // Down and up over the same handler.
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnPointerEnter(const PointerEvent&) {}
    // The pointer left the handler, or a touch over it ended.
    virtual void OnPointerExit(const PointerEvent&) {}
    // The pointer moved while held down; sent to the handler that got the down.
    virtual void OnPointerMove(const PointerEvent&) {}
};

}  // namespace bf
