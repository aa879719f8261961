#pragma once
// A floating joystick: shows up where a finger goes down on its area, follows that finger and
// reports the knob's deflection as an axis.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/ui/IPointerHandler.h"

namespace bf {

class Image;
template <class T>
class TypeBuilder;

class CustomJoystick : public Behaviour, public IPointerHandler {
public:
    int FingerId = -1;  // the finger driving the joystick, -1 when idle
    Ref<Image> background;  // the base, shown only while in use
    Ref<Image> handle;      // the knob, a child of the background
    float pixelSize = 120;  // pixels: the largest deflection
    bool lockVertical = true;

    // The knob's offset over pixelSize; at most 1 long, (0, 0) when idle.
    Vector2 Axis() const;
    bool IsVisible() const;
    Vector2 HandlePosition() const;
    void Cancel();
    // The current touch at the pointer event's position; false and an empty touch if none.
    static bool PointerEventDataToTouch(const PointerEvent& eventData, Touch& touch);

    void OnCreate() override;
    void Update() override;
    void OnPointerDown(const PointerEvent& eventData) override;

    static void Describe(TypeBuilder<CustomJoystick>& t);
};

}  // namespace bf
