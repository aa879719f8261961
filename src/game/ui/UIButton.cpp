/*
 * Turns pointer events into a press, a release and a run of the bound actions. The shadow's
 * enabled flag doubles as the pressed state: OnPointerDown switches it off and shifts the button
 * by the shadow's offset, and Release() undoes both. Update() polls the validators and locks or
 * unlocks the button, which decides whether the pointer handlers react. The sound source and clip
 * are static, set up by the first button that finds no living source.
 */
#include "game/ui/UIButton.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Application.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/UIRect.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/Sound.h"
#include "game/ui/IValidate.h"

namespace bf {
namespace {

Color Darkened(const Color& c) { return {c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a}; }

}  // namespace

void UIButton::OnCreate() {
    if (!source) {
        // The previous scene's source went with it.
        SceneObject& holder = Owner().GetScene().CreateObject("button_audiosource");
        auto& s = holder.AddComponent<AudioSource>();
        s.playOnAwake = false;
        s.ignoreGroupHold = true;  // a click on the pause menu is heard over the held play
        source.Reset(&s);
        clickSound = Assets::Load<Sound>("button_sound");
    }
    canvasScaler.Reset(FindInParents<CanvasScaler>(true));
    // Stays empty on an object whose transform is not a UIRect, and OnPointerUp then does nothing.
    transform.Reset(dynamic_cast<UIRect*>(&GetTransform()));
    std::vector<Shadow*> shadows;
    GetComponents(shadows);
    shadow = nullptr;
    // Outlines are passed over because their enabled flag must not be taken for the pressed state.
    for (Shadow* s : shadows)
        if (!dynamic_cast<Outline*>(s)) shadow.Reset(s);
    background.Reset(GetComponent<Graphic>());
    if (Graphic* g = background.Get()) color = {g->color.r, g->color.g, g->color.b, 1};
    // Cleared first, so that a second run would not list a validator twice; components that are
    // not IValidate are dropped.
    actualValidators.clear();
    for (const Ref<Component>& c : validators)
        if (auto* v = dynamic_cast<IValidate*>(c.Get())) actualValidators.emplace_back(v);
}

// A button without a shadow never counts as pressed, yet OnPointerUp still runs its actions.
bool UIButton::Pressed() const {
    const Shadow* s = shadow.Get();
    return s && !s->Enabled();
}

void UIButton::SetLocked(bool value) {
    // Update() calls this every frame. Without the early return an unlocked button would get its
    // normal colour back each time, and the darkening of a press would be gone after a frame.
    if (_locked == value) return;
    _locked = value;
    if (Graphic* g = background.Get()) g->color = value ? kLockedColor : color;
}

void UIButton::Update() {
    if (actualValidators.empty()) return;
    // One failing validator is enough to lock; those that no longer exist are skipped and do not
    // hold the lock.
    for (const Ref<IValidate>& v : actualValidators) {
        IValidate* validator = v.Get();
        if (validator && !validator->IsValid()) {
            SetLocked(true);
            return;
        }
    }
    SetLocked(false);
}

void UIButton::OnPointerDown(const PointerEvent&) {
    Shadow* s = shadow.Get();
    // A second press finds the shadow off and stops here, so the offset is not added twice.
    if (_locked || !s || !s->Enabled()) return;
    s->SetEnabled(false);
    const Vector2 d = s->effectDistance;
    // An effectDistance of (4, -4) moves the button from (0, 0) to (4, -4). Release() subtracts
    // the same field, so it must not change during a press.
    GetTransform().SetLocalPosition(GetTransform().LocalPosition() + Vector3(d.x, d.y, 0));
    if (Graphic* g = background.Get()) g->color = Darkened(color);
}

void UIButton::Release() {
    Shadow* s = shadow.Get();
    // Does nothing unless pressed, so the exit and up handlers may both call it.
    if (!s || s->Enabled()) return;
    s->SetEnabled(true);
    const Vector2 d = s->effectDistance;
    GetTransform().SetLocalPosition(GetTransform().LocalPosition() - Vector3(d.x, d.y, 0));
    if (Graphic* g = background.Get()) g->color = color;
}

void UIButton::OnPointerExit(const PointerEvent&) { Release(); }

void UIButton::OnPointerUp(const PointerEvent& e) {
    const UIRect* rect = transform.Get();
    if (_locked || !rect) return;
    const CanvasScaler* scaler = canvasScaler.Get();
    // The rectangle is tested with the canvas scaler, or at a scale of 1 where no parent has one.
    const bool inside = scaler ? ExtensionMethods::Contains(*rect, e.position, *scaler)
                               : ExtensionMethods::Contains(*rect, e.position, 1.0f);
    if (!inside) return;
    // The button is back in place before its actions run, so they find it released.
    Release();
    actions.Invoke();
    PlayButtonSound();
}

void UIButton::PlayButtonSound() {
    AudioSource* s = source.Get();
    // Silent until some button has been created, and again once the source's scene is gone.
    if (s && clickSound) clickSound->Play(*s, Random::Value());
}

void UIButton::OpenURL(std::string url) { Application::OpenURL(url); }

// Only the actions and validators come from data; OnCreate finds the other references itself.
void UIButton::Describe(TypeBuilder<UIButton>& t) {
    t.Field("actions", &UIButton::actions)
        .Field("validators", &UIButton::validators)
        .Method("OpenURL", &UIButton::OpenURL);
}

}  // namespace bf
