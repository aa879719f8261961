/*
 * Taps a Switch through the real input and UI path and checks that isOn flips at once while the
 * handle slides over the following frames. The fixture builds the switch, its track and its
 * handle, hooks a click counter and steps once. The test then taps, steps until the slider reaches
 * its end, and taps again to come back.
 */
#include "game/ui/Switch.h"

#include <gtest/gtest.h>

#include "UiGameWorld.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

namespace bf::test {
namespace {

// The screen centre is (640, 360) and the switch sits 200 to the left of it, so a tap lands at
// (440, 360).
constexpr Vector2 kAt{640 - 200, 360};

struct SwitchFixture : UiGameWorld {
    SwitchFixture() {
        // Member initialisers run before the constructor body, so both sprites already exist here
        // although they are declared further down.
        on->name = "on";
        off->name = "off";
        SceneObject& o = Build("Switch", nullptr, {120, 50}, {-200, 0}, [&](SceneObject& s) {
            s.AddComponent<Image>();  // what the finger hits
            s.AddComponent<Button>().AddListener([this] { ++clicks; });
            sw = &s.AddComponent<Switch>();
        });
        SceneObject& track = Build("Track", &o.GetTransform(), {100, 30}, {0, 0}, [&](SceneObject& t) {
            t.AddComponent<Image>().raycastTarget = false;
            slider = &t.AddComponent<Slider>();
            slider->interactable = false;
        });
        Build("Handle", &track.GetTransform(), {30, 30}, {0, 0}, [&](SceneObject& h) {
            handle = &h.AddComponent<Image>();
            handle->raycastTarget = false;
            handle->sprite = off;
            slider->handleRect = &UiGameWorld::Rect(h);
        });
        sw->switchHandle = handle;
        sw->switchOn = on;
        sw->switchOff = off;
        world.Step();
    }
    // Press and release each get their own frame, so a tap costs two steps and the slide may
    // already be under way when it returns.
    void Tap() {
        Input::InjectTouchDown(0, kAt);
        world.Step();
        Input::InjectTouchUp(0, kAt);
        world.Step();
    }

    std::shared_ptr<Sprite> on = std::make_shared<Sprite>(), off = std::make_shared<Sprite>();
    Switch* sw = nullptr;
    Slider* slider = nullptr;
    Image* handle = nullptr;
    int clicks = 0;
};

TEST(Switch, SlidesToTheOtherEndAndIgnoresTapsMeanwhile) {
    SwitchFixture f;
    ASSERT_TRUE(f.sw->_button);
    ASSERT_EQ(f.sw->_slider.Get(), f.slider);

    f.Tap();
    EXPECT_TRUE(f.sw->isOn);
    EXPECT_EQ(f.clicks, 1);  // further listeners of the button hear the click
    EXPECT_FALSE(f.sw->_button->interactable);
    const float first = f.slider->Value();
    EXPECT_NEAR(first, Time::smoothDeltaTime * 10, 0.02f);
    EXPECT_EQ(f.handle->sprite, f.off);

    f.Tap();  // during the slide
    EXPECT_TRUE(f.sw->isOn);
    EXPECT_EQ(f.clicks, 1);
    EXPECT_GT(f.slider->Value(), first);

    while (f.slider->Value() < 1) {
        EXPECT_EQ(f.handle->sprite, f.off);  // changes only once the end is reached
        f.world.Step();
    }
    EXPECT_EQ(f.slider->Value(), 1.0f);
    f.world.Step();
    EXPECT_EQ(f.handle->sprite, f.on);
    EXPECT_TRUE(f.sw->_button->interactable);

    f.Tap();
    EXPECT_FALSE(f.sw->isOn);
    // At roughly a sixth of the way per 1/60 s frame the slide back needs far fewer than twenty
    // frames.
    f.world.Step(20);
    EXPECT_EQ(f.slider->Value(), 0.0f);
    EXPECT_EQ(f.handle->sprite, f.off);
    EXPECT_EQ(f.clicks, 2);
}

}  // namespace
}  // namespace bf::test
