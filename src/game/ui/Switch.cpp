/*
 * Runs the switch as a click handler and a coroutine: the click flips isOn and blocks the button,
 * then Slide() moves the slider over several frames, swaps the sprite and unblocks the button.
 */
#include "game/ui/Switch.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace bf {

void Switch::OnStart() {
    _button.Reset(GetComponent<Button>());
    Transform& t = GetTransform();
    // Without a child, or a slider on it, _slider stays empty and clicks change nothing.
    _slider.Reset(t.ChildCount() > 0 ? t.Child(0)->Owner().GetComponent<Slider>() : nullptr);
    if (Button* button = _button.Get()) {
        // The listener holds a Ref, not a bare this, so a click after the switch is gone does
        // nothing.
        Ref<Switch> self(this);
        button->AddListener([self] {
            if (Switch* s = self.Get()) s->OnClickSwitchButton();
        });
    }
}

void Switch::OnClickSwitchButton() {
    Button* button = _button.Get();
    if (!button || !_slider) return;
    isOn = !isOn;
    button->interactable = false;
    StartRoutine(Slide());
}

Coroutine Switch::Slide() {
    // Copied once, so that direction, end and sprite agree for the whole slide.
    const bool on = isOn;
    const float end = on ? 1.0f : 0.0f;
    std::shared_ptr<Sprite> sprite = on ? switchOn : switchOff;
    for (;;) {
        Slider* slider = _slider.Get();
        if (!slider) co_return;
        // The slider's own clamp lands the value on the end; a range wider than [0, 1] must
        // not keep the handle going for ever.
        if (on ? slider->Value() >= end : slider->Value() <= end) break;
        // At 0.02 s a frame the step is 0.2, so the way from 0 to 1 takes about 0.1 s.
        const float step = Time::smoothDeltaTime * kSlideRate;
        slider->SetValue(slider->Value() + (on ? step : -step));
        co_await NextFrame{};
    }
    if (Image* handle = switchHandle.Get()) handle->sprite = sprite;
    // Clicks count again only from the end of the frame in which the sprite changed.
    co_await EndOfFrame{};
    if (Button* button = _button.Get()) button->interactable = true;
}

void Switch::Describe(TypeBuilder<Switch>& t) {
    t.Field("switchHandle", &Switch::switchHandle)
        .Field("switchOn", &Switch::switchOn)
        .Field("switchOff", &Switch::switchOff)
        .Field("isOn", &Switch::isOn)
        .Method("OnClickSwitchButton", &Switch::OnClickSwitchButton);
}

}  // namespace bf
