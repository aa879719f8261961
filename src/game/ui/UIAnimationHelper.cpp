/*
 * Animates an element in two ways: Update() glides it towards its shown or hidden place on every
 * frame, while pulses, translations and fills each run as a coroutine started by a public method.
 * The glide works only if both places were set when OnCreate ran; after that, Show() and Hide()
 * merely flip a flag that Update() reads. The coroutines look up their target again as they go, so
 * a moving place is followed and a vanished one ends the motion. Translations and fills announce
 * their end through events; a pulse ends silently.
 */
#include "game/ui/UIAnimationHelper.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace bf {
namespace {

// Squared, to spare a root: the glide stops about 0.32 units short of its place or nearer.
constexpr float kCloseEnoughSquared = 0.1f;  // the glide rests within this squared distance
constexpr float kSnapDistance = 0.1f;        // a translation snaps within this distance

}  // namespace

void UIAnimationHelper::OnCreate() {
    transform.Reset(&GetTransform());
    image.Reset(GetComponent<Image>());
    // Decided once: places assigned after OnCreate do not switch the glide on.
    hideAndShowOption = showPos && hidePos;
}

// Without a shown place, the element's present position stands in for it.
Vector3 UIAnimationHelper::ShowPosition() const {
    const Transform* place = showPos.Get();
    return place ? place->Position() : GetTransform().Position();
}

void UIAnimationHelper::Update() {
    if (!hideAndShowOption) return;
    const Transform* place = (showing ? showPos : hidePos).Get();
    if (!place) return;
    const Vector3 target = place->Position();
    const Vector3 position = GetTransform().Position();
    const Vector3 d = target - position;
    // Covers a share of what is left, so the glide slows as it nears: at showSpeed 10 and 0.02 s a
    // frame, a fifth of the remaining way. The clamp keeps a long frame from overshooting.
    if (glm::dot(d, d) > kCloseEnoughSquared)
        GetTransform().SetPosition(Lerp(position, target, Clamp01(Time::deltaTime * showSpeed)));
}

void UIAnimationHelper::Pulse(bool growing) { StartRoutine(PulseRoutine(growing)); }

Coroutine UIAnimationHelper::PulseRoutine(bool growing) {
    float i = 0;
    co_await NextFrame{};
    for (;;) {
        // A duration of 0 or less finishes the pulse in one step instead of dividing by it.
        i += pulseDuration > 0 ? Time::deltaTime / pulseDuration : 1.0f;
        const float c = pulseCurve.Evaluate(i);
        // Sets the scale outright, whatever it was before: a curve value of 0.2 gives 1.2 growing
        // or 0.8 shrinking. The last value stays, so the curve has to end at 0 for the element to
        // return to scale 1.
        GetTransform().SetLocalScale(Vector3(growing ? 1 + c : 1 - c));
        if (i >= 1) co_return;
        co_await NextFrame{};
    }
}

void UIAnimationHelper::Translate(Ref<Transform> newPos) {
    if (!newPos) return;
    StartRoutine(TranslateRoutine(newPos));
}

Coroutine UIAnimationHelper::TranslateRoutine(Ref<Transform> newPos) {
    for (;;) {
        const Transform* place = newPos.Get();
        if (!place) co_return;
        const Vector3 target = place->Position();
        const Vector3 position = GetTransform().Position();
        const float d = glm::distance(position, target);
        // Checked before the division by d below, which therefore never sees a zero distance.
        if (d <= kSnapDistance) {
            GetTransform().SetPosition(target);
            OnTranslatingComplete.Invoke();
            co_return;
        }
        // Dividing by the distance makes the speed constant: at 100 units per second and 0.02 s, a
        // distance of 50 gives 0.04 of the way, which is 2 units.
        GetTransform().SetPosition(Lerp(position, target, Clamp01(Time::deltaTime * translateSpeed / d)));
        co_await NextFrame{};
    }
}

void UIAnimationHelper::Fill(float value) {
    if (!image) return;
    // Clamped so that a request above 1 ends at exactly 1, the value FillEnded compares with.
    StartRoutine(FillRoutine(Clamp01(value)));
}

Coroutine UIAnimationHelper::FillRoutine(float target) {
    for (;;) {
        Image* fill = image.Get();
        if (!fill) co_return;
        if (fill->fillAmount == target) break;
        co_await NextFrame{};
        // Looked up again, because the image may have gone during the wait.
        fill = image.Get();
        if (!fill) co_return;
        // As in the translation, the gap turns a constant speed into a share of the way: with
        // fillSpeed 1, 0.02 s and a gap of 0.5 the step is 0.04, which adds 0.02. The speed has to
        // be above 0 for the fill to end.
        const float gap = std::fabs(fill->fillAmount - target);
        const float step = gap > 0 ? Time::deltaTime * fillSpeed / gap : 1.0f;
        // A full step lands exactly on the target, whatever the rounding of the blend.
        fill->fillAmount = step >= 1 ? target : Lerp(fill->fillAmount, target, step);
    }
    FillEnded(target);
}

// OnFillingComplete is for full fills only; FillEvent hears of each ended fill, with its target,
// and comes second.
void UIAnimationHelper::FillEnded(float target) {
    if (target == 1) OnFillingComplete.Invoke();
    if (!FillEvent.Empty()) FillEvent.Invoke(target);
}

void UIAnimationHelper::Describe(TypeBuilder<UIAnimationHelper>& t) {
    t.Field("translateSpeed", &UIAnimationHelper::translateSpeed)
        .Field("showSpeed", &UIAnimationHelper::showSpeed)
        .Field("fillSpeed", &UIAnimationHelper::fillSpeed)
        .Field("pulseCurve", &UIAnimationHelper::pulseCurve)
        .Field("pulseDuration", &UIAnimationHelper::pulseDuration)
        .Field("OnFillingComplete", &UIAnimationHelper::OnFillingComplete)
        .Field("OnTranslatingComplete", &UIAnimationHelper::OnTranslatingComplete)
        .Field("showPos", &UIAnimationHelper::showPos)
        .Field("hidePos", &UIAnimationHelper::hidePos)
        .Method("Show", &UIAnimationHelper::Show)
        .Method("Hide", &UIAnimationHelper::Hide)
        .Method("SetShowing", &UIAnimationHelper::SetShowing)
        .Method("ToggleShowing", &UIAnimationHelper::ToggleShowing)
        .Method("Pulse", &UIAnimationHelper::Pulse)
        .Method("Translate", &UIAnimationHelper::Translate)
        .Method("Fill", &UIAnimationHelper::Fill);
}

}  // namespace bf
