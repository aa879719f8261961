#pragma once
// A value between minValue and maxValue shown by a fill and a handle, set from code or by
// pressing and dragging the pointer along it.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/IPointerHandler.h"

namespace bf {

template <class T>
class TypeBuilder;
class UIRect;

class Slider : public Behaviour, public IPointerHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<UIRect> fillRect;    // stretched from the start to the value
    Ref<UIRect> handleRect;  // anchored at the value
    Direction direction = Direction::LeftToRight;
    bool interactable = true;
    Event<float> onValueChanged;  // the new value

    float MinValue() const { return minValue; }
    float MaxValue() const { return maxValue; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool WholeNumbers() const { return wholeNumbers; }
    void SetWholeNumbers(bool on);

    float Value() const { return value; }
    // Limited to the range (rounded with wholeNumbers); onValueChanged when it changes.
    void SetValue(float v);
    void SetValueSilently(float v);
    // 0 at minValue, 1 at maxValue.
    float NormalizedValue() const;
    void SetNormalizedValue(float n);
    bool IsInteractable() const;

    void OnEnable() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerMove(const PointerEvent& e) override;

    static void Describe(TypeBuilder<Slider>& t);

private:
    float Limit(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void FollowPointer(Vector2 screenPoint);
    int Axis() const;
    bool Reversed() const;

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
};

}  // namespace bf
