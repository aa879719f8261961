#pragma once
// An on/off switch: its button flips the state and slides the handle (the slider on the first
// child) to the new end; the handle's sprite follows once it gets there. Clicks during the
// slide are ignored (the button is not interactable meanwhile). What the switch controls is bound as further listeners of the button.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

template <class T>
class TypeBuilder;
class Button;
class Image;
class Slider;
struct Sprite;

class Switch : public Behaviour {
public:
    static constexpr float kSlideRate = 10;  // slider value per second of (smoothed) frame time

    Ref<Image> switchHandle;
    std::shared_ptr<Sprite> switchOn;
    std::shared_ptr<Sprite> switchOff;
    bool isOn = false;
    Ref<Button> _button;
    Ref<Slider> _slider;

    void OnClickSwitchButton();

    void OnStart() override;
    static void Describe(TypeBuilder<Switch>& t);

private:
    Coroutine Slide();
};

}  // namespace bf
