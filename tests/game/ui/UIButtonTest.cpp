/*
 * Tests UIButton mostly by calling its pointer handlers with chosen screen positions, and in one
 * test by touches injected into the input system. The fixture's listener counts clicks and notes
 * how many sounds had been played at that moment, which lets a test prove the order of action and
 * sound. The click source and sound are static members shared by the buttons, so their life across
 * a scene change is covered too.
 */
#include "game/ui/UIButton.h"

#include <gtest/gtest.h>

#include "UiGameWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Shadow.h"
#include "game/core/Sound.h"
#include "game/ui/IValidate.h"

namespace bf::test {
namespace {

// A validator whose answer the test sets through open. The asked counter reveals whether the
// button consulted it at all.
class Gate : public Behaviour, public IValidate {
public:
    bool open = true;
    int asked = 0;
    bool IsValid() override {
        ++asked;
        return open;
    }
};

// The alpha of 0.5 is deliberate test data: the button is expected to keep the colour with alpha
// 1, and an opaque input would not show the difference.
constexpr Color kBlue{0.2f, 0.4f, 0.8f, 0.5f};
constexpr Vector2 kCentre{640 + 100, 360 - 50};  // the button's pivot on the screen

struct ButtonFixture : UiGameWorld {
    // A 200 x 80 button right of and below the centre, with an outline and a shadow, and any
    // validators given.
    UIButton& MakeButton(std::vector<Component*> validators = {}) {
        SceneObject& o = Build("Play", nullptr, {200, 80}, {100, -50}, [&](SceneObject& b) {
            b.AddComponent<Image>().color = kBlue;
            // The shadow and the outline have different distances, so a button that picked the
            // wrong one would move by (1, 1) instead of (4, -6) when pressed.
            b.AddComponent<Shadow>().effectDistance = {4, -6};
            b.AddComponent<Outline>().effectDistance = {1, 1};
            auto& button = b.AddComponent<UIButton>();
            // Validators must be in place before the hooks run, because the button has already
            // sorted them into actualValidators when Build returns.
            for (Component* v : validators) button.validators.emplace_back(v);
            button.actions.AddListener([this] {
                ++clicks;
                playsAtClick = PlayCount();
            });
        });
        return *o.GetComponent<UIButton>();
    }
    static PointerEvent At(Vector2 p) {
        PointerEvent e;
        e.position = p;
        return e;
    }
    int clicks = 0;
    size_t playsAtClick = 0;
};

TEST(UIButton, FindsItsPartsAndTheSharedClickSound) {
    ButtonFixture f;
    UIButton& button = f.MakeButton();
    EXPECT_EQ(button.shadow->Type().name, "Shadow");  // the outline is not the pressed shadow
    EXPECT_EQ(button.color, (Color{0.2f, 0.4f, 0.8f, 1}));
    EXPECT_TRUE(button.transform);
    EXPECT_TRUE(button.canvasScaler);
    ASSERT_TRUE(UIButton::source);
    EXPECT_EQ(UIButton::source->Owner().Name(), "button_audiosource");
    ASSERT_NE(UIButton::clickSound, nullptr);
    ASSERT_EQ(UIButton::clickSound->clips.size(), 2u);

    SceneObject* holder = &UIButton::source->Owner();
    f.MakeButton();
    EXPECT_EQ(&UIButton::source->Owner(), holder);  // one source for every button of a scene

    // The source belongs to the old scene and goes with it, while the static member remains and
    // must read as empty. The next button then creates a source in the new scene.
    f.world.GetEngine().NewEmptyScene("Next");
    EXPECT_FALSE(UIButton::source);
    // The fixture's canvas pointer still refers to the old scene here, so a new canvas has to be
    // made before anything is built under it.
    f.MakeCanvas();
    f.MakeButton();
    ASSERT_TRUE(UIButton::source);
    EXPECT_EQ(&UIButton::source->Owner().GetScene(), &f.world.GetScene());
}

TEST(UIButton, PressMovesOntoTheShadowAndDarkens) {
    ButtonFixture f;
    UIButton& button = f.MakeButton();
    Image& image = *button.GetComponent<Image>();
    const Vector3 rest = button.GetTransform().LocalPosition();

    button.OnPointerDown(ButtonFixture::At(kCentre));
    EXPECT_TRUE(button.Pressed());
    EXPECT_FALSE(button.shadow->Enabled());
    EXPECT_EQ(button.GetTransform().LocalPosition(), rest + Vector3(4, -6, 0));
    // The pressed colour halves red, green and blue and keeps alpha: 0.2, 0.4, 0.8 become 0.1,
    // 0.2, 0.4.
    EXPECT_EQ(image.color, (Color{0.1f, 0.2f, 0.4f, 1}));

    button.OnPointerDown(ButtonFixture::At(kCentre));  // a second finger changes nothing
    // Adding the offset a second time would give (8, -12), and the later release would no longer
    // return to the resting position.
    EXPECT_EQ(button.GetTransform().LocalPosition(), rest + Vector3(4, -6, 0));

    button.OnPointerExit(ButtonFixture::At({0, 0}));
    EXPECT_TRUE(button.shadow->Enabled());
    EXPECT_EQ(button.GetTransform().LocalPosition(), rest);
    EXPECT_EQ(image.color, button.color);
    button.OnPointerExit(ButtonFixture::At({0, 0}));  // already released
    EXPECT_EQ(button.GetTransform().LocalPosition(), rest);
    EXPECT_EQ(f.clicks, 0);
}

TEST(UIButton, AClickRunsTheActionsThenTheSound) {
    ButtonFixture f;
    UIButton& button = f.MakeButton();
    const size_t before = f.PlayCount();

    button.OnPointerDown(ButtonFixture::At(kCentre));
    // The button is 200 x 80, so its half width is 100 and a point 110 to the right misses it. The
    // press survives such a release, which is why the next call can click without another press.
    button.OnPointerUp(ButtonFixture::At({kCentre.x + 110, kCentre.y}));  // outside: nothing
    EXPECT_EQ(f.clicks, 0);
    EXPECT_EQ(f.PlayCount(), before);
    EXPECT_TRUE(button.Pressed());

    button.OnPointerUp(ButtonFixture::At({kCentre.x + 90, kCentre.y + 30}));
    EXPECT_EQ(f.clicks, 1);
    EXPECT_FALSE(button.Pressed());
    // The count taken inside the listener still equals the one from before the press, although one
    // more sound is on record now.
    EXPECT_EQ(f.playsAtClick, before);  // the actions ran before the sound started
    ASSERT_EQ(f.PlayCount(), before + 1);
    const PlayRecord play = f.Plays().back();
    EXPECT_EQ(play.SourceName(), "button_audiosource");
    EXPECT_TRUE(play.ClipName() == "button_click_1" || play.ClipName() == "button_click_2") << play.ClipName();
    const Sound& sound = *UIButton::clickSound;
    EXPECT_GE(play.pitch, sound.minPitch);
    EXPECT_LE(play.pitch, sound.maxPitch);
    EXPECT_LT(sound.minPitch, sound.maxPitch);

    // The rectangle's edge is outside.
    button.OnPointerUp(ButtonFixture::At({kCentre.x + 100, kCentre.y}));
    EXPECT_EQ(f.clicks, 1);
}

TEST(UIButton, TouchesThroughTheUiClickIt) {
    ButtonFixture f;
    f.MakeButton();
    f.world.Step();
    Input::InjectTouchDown(0, kCentre);
    f.world.Step();
    Input::InjectTouchUp(0, kCentre);
    f.world.Step();
    EXPECT_EQ(f.clicks, 1);
}

TEST(UIButton, AFailingValidatorLocksTheNextFrame) {
    ButtonFixture f;
    SceneObject& gates = f.world.Create("Gates");
    Gate& first = gates.AddComponent<Gate>();
    Gate& second = gates.AddComponent<Gate>();
    UIButton& button = f.MakeButton({&first, &gates.GetTransform(), &second});
    ASSERT_EQ(button.actualValidators.size(), 2u);  // the transform is no validator
    // A button without validators serves as the control: the closed gate must not lock it.
    UIButton& free = f.MakeButton();
    Image& image = *button.GetComponent<Image>();

    f.world.Step();
    EXPECT_FALSE(button.Locked());
    first.open = false;
    // Closing the gate has no effect until the button asks its validators again during the next
    // frame.
    EXPECT_FALSE(button.Locked());
    const int secondAsked = second.asked;
    f.world.Step();
    EXPECT_TRUE(button.Locked());
    EXPECT_EQ(second.asked, secondAsked);  // asking stops at the first failure
    EXPECT_EQ(image.color, UIButton::kLockedColor);
    EXPECT_FALSE(free.Locked());

    // A locked button ignores both the press and the release, so no click can slip through.
    button.OnPointerDown(ButtonFixture::At(kCentre));
    EXPECT_FALSE(button.Pressed());
    button.OnPointerUp(ButtonFixture::At(kCentre));
    EXPECT_EQ(f.clicks, 0);

    first.open = true;
    f.world.Step();
    EXPECT_FALSE(button.Locked());
    EXPECT_EQ(image.color, button.color);
    // The first gate is open again, so this shows that the lock also depends on validators later
    // in the list.
    second.open = false;
    f.world.Step();
    EXPECT_TRUE(button.Locked());
}

}  // namespace
}  // namespace bf::test
