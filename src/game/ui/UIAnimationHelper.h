#pragma once
// Moves a UI element about: glides it between its shown and hidden places, pulses its size,
// carries it to a given place at a constant speed and runs its image's fill to a value.
#include "engine/core/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/ActionList.h"

namespace bf {

template <class T>
class TypeBuilder;
class Image;
class Transform;

class UIAnimationHelper : public Behaviour {
public:
    float translateSpeed = 100;  // position units per second
    float showSpeed = 10;        // fraction of the way per second of the show / hide glide
    float fillSpeed = 1;         // fill amount per second
    AnimationCurve pulseCurve;   // scale offset over the pulse's progress 0..1
    float pulseDuration = 0.3f;  // seconds
    Ref<Transform> transform;
    Ref<Image> image;
    Event<float> FillEvent;  // the fill's target, when a fill ends
    ActionList OnFillingComplete;
    ActionList OnTranslatingComplete;
    Ref<Transform> showPos;
    Ref<Transform> hidePos;

    bool Showing() const { return showing; }
    void Show() { showing = true; }
    void Hide() { showing = false; }
    void SetShowing(bool value) { showing = value; }
    // For switches bound in data: each click shows or hides.
    void ToggleShowing() { showing = !showing; }
    Vector3 ShowPosition() const;
    bool HideAndShowOption() const { return hideAndShowOption; }

    void Pulse(bool growing);
    void Translate(Ref<Transform> newPos);
    void Fill(float value);

    void OnCreate() override;
    void Update() override;

    static void Describe(TypeBuilder<UIAnimationHelper>& t);

private:
    Coroutine PulseRoutine(bool growing);
    Coroutine TranslateRoutine(Ref<Transform> newPos);
    Coroutine FillRoutine(float target);
    void FillEnded(float target);

    bool showing = false;
    bool hideAndShowOption = false;
};

}  // namespace bf
