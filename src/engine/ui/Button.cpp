/*
 * Turns pointer events into a tint on the target graphic and a click callback. Two flags carry the
 * state: held lasts from press to release, while pressed also requires the pointer to be over the
 * button.
 */
#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace bf {

void Button::OnCreate() {
    if (!targetGraphic) targetGraphic.Reset(GetComponent<Graphic>());
}

void Button::OnEnable() { ApplyTint(); }

// Clearing both flags keeps a button disabled in mid-press from coming back pressed.
void Button::OnDisable() {
    pressed = held = false;
    if (Graphic* g = targetGraphic.Get()) g->SetTint(Color::white);
}

bool Button::IsInteractable() const { return interactable && CanvasGroup::InteractableOf(Owner()); }

void Button::ApplyTint() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    // The disabled colour wins over the pressed one, even while the pointer is down.
    g->SetTint(!IsInteractable() ? disabledColor : (pressed ? pressedColor : normalColor));
}

// Interactable may change from code or a canvas group at any time.
void Button::Update() { ApplyTint(); }

void Button::OnPointerDown(const PointerEvent&) {
    if (!IsInteractable()) return;
    pressed = held = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEvent&) {
    pressed = held = false;
    ApplyTint();
}

// Sliding off and back during one press restores the pressed look; entering with no press begun
// here does not.
void Button::OnPointerEnter(const PointerEvent&) {
    if (held) pressed = true;
    ApplyTint();
}

void Button::OnPointerExit(const PointerEvent&) {
    pressed = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEvent&) {
    // Checked again because the button may have been switched off since the press.
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace bf
