/*
 * Feeds touches and mouse input into a small UI and checks which objects receive which pointer
 * events, in what order. Injected input is handled by the next Step, so a press and its release
 * get a step each. The probes on the panel and the button write their events to one shared
 * journal, which the tests compare as a whole, so an extra or missing event fails too. The later
 * tests use Button and Slider and look at their clicks, tints and values instead.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/IPointerHandler.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/Slider.h"

namespace bf::test {
namespace {

// Records "name.Event(id)" for every pointer event it gets.
class PointerProbe : public Behaviour, public IPointerHandler {
public:
    // Shared by all probes and owned by the fixture: SetUp points it at the current test's journal
    // and TearDown clears it. While it is null, events are not recorded.
    static inline std::vector<std::string>* journal = nullptr;
    void OnPointerDown(const PointerEvent& e) override { Note("Down", e); }
    void OnPointerUp(const PointerEvent& e) override { Note("Up", e); }
    void OnPointerClick(const PointerEvent& e) override { Note("Click", e); }
    void OnPointerExit(const PointerEvent& e) override { Note("Exit", e); }
    // Off the screen until the first event arrives.
    Vector2 lastPosition{-1, -1};

private:
    void Note(const char* what, const PointerEvent& e) {
        lastPosition = e.position;
        if (journal) journal->push_back(Name() + "." + what + "(" + std::to_string(e.pointerId) + ")");
    }
};

class PointerRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        PointerProbe::journal = &journal;
        Transform& root = ui.MakeCanvas().GetTransform();
        // The left half is a panel; a button sits in its lower half with a label on it.
        panel = &ui.MakeImage("panel", root, {0, 0}, {0.5f, 1});
        panel->Owner().AddComponent<PointerProbe>();
        button = &ui.MakeImage("button", panel->GetTransform(), {0, 0}, {1, 0.5f});
        button->Owner().AddComponent<PointerProbe>();
        label = &ui.MakeImage("label", button->GetTransform(), {0.25f, 0.25f}, {0.75f, 0.75f});
        Input::InjectMouseMove({790, 590});  // the mouse rests over nothing
        ui.world.Step();
        // Drops whatever the first step may have recorded, so a test starts from an empty journal.
        journal.clear();
    }
    // The journal is declared after ui and so destroyed before it; a probe that is still alive
    // then must not write to it.
    void TearDown() override { PointerProbe::journal = nullptr; }

    // One full tap, with press and release in separate steps. The last step, with the finger gone,
    // would bring to light any event that comes late. Earlier entries are dropped first, so the
    // result holds this tap alone.
    std::vector<std::string> Tap(int finger, Vector2 p) {
        journal.clear();
        Input::InjectTouchDown(finger, p);
        ui.world.Step();
        Input::InjectTouchUp(finger, p);
        ui.world.Step();
        ui.world.Step();
        return journal;
    }

    UiWorld ui;
    std::vector<std::string> journal;
    Image* panel = nullptr;
    Image* button = nullptr;
    Image* label = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(PointerRouterTest, ATapReachesTheTopmostHandlerThroughGraphicsWithoutOne) {
    EXPECT_EQ(Tap(0, {100, 100}), (Lines{"button.Down(0)", "button.Up(0)", "button.Click(0)", "button.Exit(0)"}));
    EXPECT_EQ(Tap(0, {100, 500}), (Lines{"panel.Down(0)", "panel.Up(0)", "panel.Click(0)", "panel.Exit(0)"}));
    // The label has no handler: its parent button takes the tap.
    EXPECT_EQ(Tap(0, {200, 150}), (Lines{"button.Down(0)", "button.Up(0)", "button.Click(0)", "button.Exit(0)"}));
    EXPECT_TRUE(Tap(0, {600, 300}).empty());  // nothing there
}

TEST_F(PointerRouterTest, SlidingOffExitsAndReleasingElsewhereIsNoClick) {
    Input::InjectTouchDown(3, {100, 100});
    ui.world.Step();
    // (100, 500) is above the button but still on the panel.
    Input::InjectTouchMove(3, {100, 500});
    ui.world.Step();
    Input::InjectTouchUp(3, {100, 500});
    ui.world.Step();
    // The release goes to the button, where the press began, but brings no Click because the
    // finger is elsewhere. The panel gets an Exit without a Down: the finger only slid onto it.
    EXPECT_EQ(journal, (Lines{"button.Down(3)", "button.Exit(3)", "button.Up(3)", "panel.Exit(3)"}));
    EXPECT_EQ(button->Owner().GetComponent<PointerProbe>()->lastPosition, Vector2(100, 500));
}

TEST_F(PointerRouterTest, EachFingerReachesItsOwnTarget) {
    Input::InjectTouchDown(0, {100, 100});
    // Both fingers go down in the same step, and the second is lifted first; each press, release
    // and click must stay with its own target.
    Input::InjectTouchDown(1, {100, 500});
    ui.world.Step();
    Input::InjectTouchUp(1, {100, 500});
    ui.world.Step();
    Input::InjectTouchUp(0, {100, 100});
    ui.world.Step();
    EXPECT_EQ(journal, (Lines{"button.Down(0)", "panel.Down(1)", "panel.Up(1)", "panel.Click(1)", "panel.Exit(1)",
                              "button.Up(0)", "button.Click(0)", "button.Exit(0)"}));
}

TEST_F(PointerRouterTest, TheMouseIsAPointerToo) {
    Input::InjectMouseMove({100, 100});
    Input::InjectMouseButton(0, true);
    ui.world.Step();
    Input::InjectMouseButton(0, false);
    ui.world.Step();
    // The mouse does not vanish on release as a finger does, so the test moves it to the empty
    // right half to get the Exit.
    Input::InjectMouseMove({700, 100});
    ui.world.Step();
    const int m = kMousePointerId;
    EXPECT_EQ(journal, (Lines{"button.Down(" + std::to_string(m) + ")", "button.Up(" + std::to_string(m) + ")",
                              "button.Click(" + std::to_string(m) + ")", "button.Exit(" + std::to_string(m) + ")"}));
}

TEST_F(PointerRouterTest, ABlockingImageStopsEverythingUnderIt) {
    // A later canvas drawn on top, covered by an image without a handler (a curtain's blocker).
    Canvas& top = ui.MakeCanvas("Curtain", 5);
    Image& blocker = ui.MakeImage("blocker", top.GetTransform(), {0, 0}, {1, 1});
    blocker.color = Color::clear;  // invisible, still blocking
    ui.world.Step();
    EXPECT_TRUE(Tap(0, {100, 100}).empty());
    Input::InjectTouchDown(0, {100, 100});
    ui.world.Step();
    // The blocker has no handler, yet the pointer counts as over the UI.
    EXPECT_TRUE(PointerRouter::IsPointerOverUi(0));
    Input::InjectTouchUp(0, {100, 100});
    ui.world.Step();

    // From here on the blocker is put out of action in one way after another, and each is undone
    // before the next, so that a single cause lets the tap through. The four events are the
    // button's Down, Up, Click and Exit.
    blocker.Owner().SetActive(false);
    EXPECT_EQ(Tap(0, {100, 100}).size(), 4u);
    blocker.Owner().SetActive(true);
    blocker.raycastTarget = false;  // lets the pointer through
    EXPECT_EQ(Tap(0, {100, 100}).size(), 4u);
    blocker.raycastTarget = true;
    top.SetEnabled(false);  // a hidden canvas takes no input
    EXPECT_EQ(Tap(0, {100, 100}).size(), 4u);
    top.SetEnabled(true);
    top.sortOrder = -1;  // now under the first canvas
    EXPECT_EQ(Tap(0, {100, 100}).size(), 4u);
    // At x = 600 the first canvas has no graphic, so the tap meets the blocker alone.
    EXPECT_TRUE(Tap(0, {600, 100}).empty());  // still blocks where nothing else is
}

TEST_F(PointerRouterTest, LaterSiblingsAreOnTop) {
    Image& over = ui.MakeImage("over", panel->GetTransform(), {0, 0}, {1, 1});
    over.Owner().AddComponent<PointerProbe>();
    ui.world.Step();
    EXPECT_EQ(Tap(0, {100, 100}).front(), "over.Down(0)");
    // Now drawn before the button and so beneath it.
    over.GetTransform().SetAsFirstSibling();
    EXPECT_EQ(Tap(0, {100, 100}).front(), "button.Down(0)");
}

TEST_F(PointerRouterTest, PointerOverUiFollowsEachPointer) {
    Input::InjectTouchDown(0, {100, 100});
    Input::InjectTouchDown(1, {700, 100});
    ui.world.Step();
    EXPECT_TRUE(PointerRouter::IsPointerOverUi(0));
    // This finger is down, but over the empty right half.
    EXPECT_FALSE(PointerRouter::IsPointerOverUi(1));
    // No pointer with this id was ever pressed.
    EXPECT_FALSE(PointerRouter::IsPointerOverUi(7));
}

TEST_F(PointerRouterTest, AThrowingHandlerIsLoggedAndTheFrameGoesOn) {
    struct Throwing : Behaviour, IPointerHandler {
        void OnPointerDown(const PointerEvent&) override { throw std::runtime_error("boom"); }
    };
    button->Owner().AddComponent<Throwing>();
    button->Owner().GetComponent<PointerProbe>()->SetEnabled(false);  // the first live handler is Throwing
    // An exception that escaped from Step would end the test here; reaching the next line shows
    // that the later steps ran as well.
    Tap(0, {100, 100});
    EXPECT_TRUE(ui.world.Log().Contains("boom"));
}

TEST_F(PointerRouterTest, ButtonClicksOnlyWhenInteractable) {
    // The label now has a handler of its own, so it takes the taps that went to its parent in the
    // tests above.
    auto& b = label->Owner().AddComponent<Button>();
    int clicks = 0;
    b.AddListener([&] { ++clicks; });
    Tap(0, {200, 150});
    EXPECT_EQ(clicks, 1);

    // A tap made by hand, to look at the tint between press and release. It counts as the second
    // click, hence the 2 expected below.
    Input::InjectTouchDown(0, {200, 150});
    ui.world.Step();
    EXPECT_TRUE(b.IsPressed());
    EXPECT_EQ(label->Tint(), b.pressedColor);
    Input::InjectTouchUp(0, {200, 150});
    ui.world.Step();
    EXPECT_EQ(label->Tint(), b.normalColor);

    b.interactable = false;
    Tap(0, {200, 150});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(label->Tint(), b.disabledColor);
    b.interactable = true;
    // The group sits on the parent, and the button's own flag is on again: either one is enough to
    // stop clicks.
    button->Owner().AddComponent<CanvasGroup>().interactable = false;
    Tap(0, {200, 150});
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerRouterTest, SliderFollowsThePointerAndClampsItsValue) {
    // A bar across the right half with a fill and a handle area.
    UIRect& bar = ui.MakeRect("bar", ui.world.GetScene().Find("Canvas")->GetTransform(), {0.5f, 0}, {1, 0.1f},
                              {0.5f, 0.5f}, {0, 0}, {0, 0});
    bar.Owner().AddComponent<Image>();
    auto& slider = bar.Owner().AddComponent<Slider>();
    UIRect& fill = ui.MakeRect("fill", bar, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    UIRect& handle = ui.MakeRect("handle", bar, {0, 0}, {0, 1}, {0.5f, 0.5f}, {20, 0}, {0, 0});
    slider.fillRect.Reset(&fill);
    slider.handleRect.Reset(&handle);
    slider.SetMinValue(0);
    slider.SetMaxValue(10);
    std::vector<float> changes;
    // Subscribed after the range is set, so the list holds only the changes made below.
    slider.onValueChanged.Subscribe(nullptr, [&](float v) { changes.push_back(v); });

    // 2.5 of 10 is a quarter of the bar: the fill ends and the handle stands at 400 + 100 = 500.
    // Both follow at once, without a step.
    slider.SetValue(2.5f);
    EXPECT_EQ(fill.WorldCorners()[2].x, 400 + 400 * 0.25f);
    EXPECT_EQ(handle.Position().x, 500);
    // Limited to the maximum of 10, which is also the value reported to the listener.
    slider.SetValue(42);
    EXPECT_EQ(slider.Value(), 10);

    // (600 - 400) / 400 is 0.5, which gives 5.
    Input::InjectTouchDown(0, {600, 30});  // halfway
    ui.world.Step();
    EXPECT_FLOAT_EQ(slider.Value(), 5);
    Input::InjectTouchMove(0, {900, 30});  // past the end
    ui.world.Step();
    EXPECT_FLOAT_EQ(slider.Value(), 10);
    Input::InjectTouchMove(0, {500, 30});
    ui.world.Step();
    // Released where it last was: the value stays, and no further change is reported.
    Input::InjectTouchUp(0, {500, 30});
    ui.world.Step();
    EXPECT_FLOAT_EQ(slider.Value(), 2.5f);
    // Rounds the current value right away and reports it; 2.5 goes up to 3.
    slider.SetWholeNumbers(true);
    EXPECT_FLOAT_EQ(slider.Value(), 3);
    EXPECT_EQ(changes, (std::vector<float>{2.5f, 10, 5, 10, 2.5f, 3}));
}

}  // namespace
}  // namespace bf::test
