// The menu's screens laid out at a desktop, a full-HD, a wide phone and a tablet size: nothing
// drawn reaches past the screen's edge, no label is cut, no two pieces of the screen overlap, and
// every button is big enough for a thumb (48 dp at the device's density).
#include <gtest/gtest.h>

#include <sstream>

#include "MenuDriver.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIClip.h"
#include "game/localization/LangAdapter.h"
#include "game/ui/UIButton.h"

namespace bf::test {
namespace {

// For each pair of device and language the test builds a new World and walks the menu by taps,
// from the podium to the quest panel, calling LayoutCheck::Check at every stop. Check measures the
// screen as it stands at that moment, so a wait follows each tap to let the view settle first.
// Shown reduces a graphic to its visible rectangle, Covered joins those rectangles into one box
// per piece, and CheckApart compares the boxes in pairs. Most faults are recorded with EXPECT, so
// one walk can report several.
struct Device {
    int width, height;
    float dpi;  // 160 is the density at which a dp is a pixel
};

std::string Describe(const Rect2D& r) {
    std::ostringstream s;
    s << "[" << r.x << ", " << r.y << " " << r.width << " x " << r.height << "]";
    return s.str();
}

// The shared area must be more than a pixel wide and high to count: boxes spanning x 0 to 100 and
// 99.5 to 200 share half a pixel and pass.
bool Overlap(const Rect2D& a, const Rect2D& b) {
    const Rect2D both = UIClip::Intersect(a, b);
    return both.width > 1 && both.height > 1;  // touching edges is fine
}

class LayoutCheck {
public:
    LayoutCheck(MenuDriver& menu, Device device) : menu(menu), device(device) {}

    // Where a graphic shows on screen, cut by the clips above it; empty when it shows nothing.
    static Rect2D Shown(const Graphic& g) {
        // Fading counts as hiding: a colour alpha of 0.5 under a group alpha of 0.01 gives 0.005,
        // so the graphic is left out though it is still active.
        if (!g.IsActiveAndEnabled() || g.color.a * CanvasGroup::AlphaOf(g.Owner()) <= 0.01f) return {};
        if (const auto* text = dynamic_cast<const Text*>(&g); text && text->text.empty()) return {};
        Rect2D r = g.Rect() ? g.Rect()->WorldBounds() : Rect2D{};
        // The walk starts at the graphic's own transform, so a clip on the graphic itself cuts it
        // too, and nested clips narrow the result one after another.
        for (const Transform* t = &g.GetTransform(); t; t = t->Parent())
            if (const UIClip* clip = UIClip::On(t->Owner())) r = UIClip::Intersect(r, clip->ScreenRect());
        return r;
    }

    // The screen area a piece covers: every graphic below it that shows, on screen.
    Rect2D Covered(const SceneObject& o) const {
        Rect2D all;
        bool any = false;
        for (const Graphic* g : o.GetTransform().FindAllInChildren<Graphic>(false)) {
            // Parts beyond the screen are dropped first, so something parked outside does not
            // stretch the piece's box.
            const Rect2D r = UIClip::Intersect(Shown(*g), Screen());
            if (r.width <= 0 || r.height <= 0) continue;
            // The first rectangle replaces the initial one, which stands for no graphic and would
            // distort the union. Gaps are included: graphics at x 10 to 20 and 50 to 60 give a box
            // from 10 to 60.
            all = any ? Rect2D::FromMinMax(glm::min(all.Min(), r.Min()), glm::max(all.Max(), r.Max())) : r;
            any = true;
        }
        return any ? all : Rect2D{};
    }

    Rect2D Screen() const { return {0, 0, static_cast<float>(device.width), static_cast<float>(device.height)}; }

    void Check(const std::string& view) {
        // Adds the view and screen size to every failure until Check returns, since the same
        // checks run for several views.
        SCOPED_TRACE(view + " at " + std::to_string(device.width) + "x" + std::to_string(device.height));
        SceneObject* canvas = menu.Find("Canvas");
        // A failed ASSERT leaves Check only; the calling test carries on to its next view.
        ASSERT_TRUE(canvas);
        const Rect2D screen = Screen();
        for (const Graphic* g : canvas->GetTransform().FindAllInChildren<Graphic>(false)) {
            const Rect2D r = Shown(*g);
            if (r.width <= 0 || r.height <= 0) continue;
            const Rect2D in = UIClip::Intersect(r, screen);
            // Being entirely outside is allowed, being cut is not. On a screen 1280 wide, a
            // graphic from 1270 to 1290 fails, while one from 1300 to 1320 passes.
            const bool whollyOut = in.width <= 0 || in.height <= 0;
            const bool whollyIn = std::abs(in.width - r.width) < 1 && std::abs(in.height - r.height) < 1;
            EXPECT_TRUE(whollyIn || whollyOut) << g->Owner().Name() << " is cut by the screen's edge: " << Describe(r);
            // The rectangle is already clipped, so a label partly hidden by a clip still counts as
            // wholly in and its text must fit.
            if (auto* text = dynamic_cast<Text*>(const_cast<Graphic*>(g)); text && whollyIn) {
                EXPECT_TRUE(text->Fits()) << g->Owner().Name() << " does not fit its label: \"" << text->text << "\"";
            }
        }
        // Gives 48 pixels at 160 dpi, 120 at 400 and 39.6 at 132.
        const float thumb = 48 * device.dpi / 160;
        for (const UIButton* b : canvas->GetTransform().FindAllInChildren<UIButton>(false)) {
            // Full bounds are used here, without clips or the screen's edge, so a half-hidden
            // button is judged by its real size. A button with no UIRect measures zero and fails.
            const Rect2D r = b->Owner().GetComponent<UIRect>() ? b->Owner().GetComponent<UIRect>()->WorldBounds() : Rect2D{};
            EXPECT_GE(std::min(r.width, r.height), thumb - 0.5f) << b->Owner().Name() << " is too small to tap: " << Describe(r);
        }

        // The pieces of the screen, the panel's own pieces among themselves.
        std::vector<const SceneObject*> pieces;
        // The two view containers are skipped because their children are added separately; a
        // container's box would overlap its own contents. A name not on screen adds nothing, so
        // one list serves every view.
        auto addChildren = [&](const std::string& name) {
            if (SceneObject* o = menu.Find(name))
                for (Transform* t : o->GetTransform().Children())
                    if (t->Owner().ActiveInHierarchy() && t->Owner().Name() != "Podium UI" && t->Owner().Name() != "Map UI")
                        pieces.push_back(&t->Owner());
        };
        addChildren("Canvas");
        addChildren("Podium UI");
        addChildren("Map UI");
        CheckApart(pieces);
        pieces.clear();
        addChildren("Quest Panel");
        CheckApart(pieces);
    }

private:
    // Starting j after i compares each pair once and never a piece with itself. Pieces that show
    // nothing have zero width and are passed over.
    void CheckApart(const std::vector<const SceneObject*>& pieces) {
        for (size_t i = 0; i < pieces.size(); ++i) {
            const Rect2D a = Covered(*pieces[i]);
            if (a.width <= 0) continue;
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                const Rect2D b = Covered(*pieces[j]);
                if (b.width <= 0) continue;
                EXPECT_FALSE(Overlap(a, b)) << pieces[i]->Name() << " " << Describe(a) << " overlaps "
                                            << pieces[j]->Name() << " " << Describe(b);
            }
        }
    }

    // Held by reference, so the driver must outlive the check.
    MenuDriver& menu;
    Device device;
};

class MenuLayout : public ::testing::TestWithParam<std::tuple<Device, LangAdapter::Language>> {};

TEST_P(MenuLayout, EveryViewFitsTheScreen) {
    const auto [device, language] = GetParam();
    World world(MenuOptions(device.width, device.height));
    // Stored before the scene loads, so the menu finds the value from its start.
    SettingsStore::SetInt("questDifficultyold_farm", 2);  // a quest played twice: its skulls lit
    ASSERT_TRUE(world.GetEngine().LoadSceneNow("Menu"));
    MenuDriver menu(world);
    LayoutCheck layout(menu, device);
    menu.Wait(1.5f);
    menu.ChooseLanguage(language);
    layout.Check("the podium");

    menu.TapUi("Arrows Strip");
    menu.Wait(1);
    layout.Check("an open item strip");
    // A tap in the corner, away from the strip, closes it before the next view.
    menu.Tap({1, 1});
    menu.Wait(1);

    menu.TapUi("Next");  // a character to buy
    menu.Wait(0.5f);
    layout.Check("a character for sale");

    // The map button is hidden while a character is for sale, so the walk returns to the previous
    // one first.
    menu.TapUi("Previous");
    menu.Wait(0.5f);
    menu.TapUi("To Map");
    menu.Wait(1.2f);
    layout.Check("the map");
    QuestMarker* first = menu.Marker("Marker 1");
    ASSERT_TRUE(first);
    // A marker stands in the world and is not a UI element, so its tap point comes from the
    // camera's projection instead of TapUi.
    menu.Tap(menu.MarkerOnScreen(*first));
    menu.Wait(1.2f);
    layout.Check("the quest panel");
}

// A wide phone of 6.4 inches, a 10-inch tablet, desktops.
INSTANTIATE_TEST_SUITE_P(Devices, MenuLayout,
                         ::testing::Combine(::testing::Values(Device{1280, 720, 160}, Device{1920, 1080, 160},
                                                              Device{2340, 1080, 400}, Device{1024, 768, 132}),
                                            ::testing::Values(LangAdapter::Language::English,
                                                              LangAdapter::Language::Russian,
                                                              LangAdapter::Language::Korean,
                                                              LangAdapter::Language::Spanish)),
                         [](const auto& info) {
                             // Size and language together keep the test names unique, which
                             // GoogleTest requires.
                             const Device d = std::get<0>(info.param);
                             const auto code = LangAdapter::pathes[static_cast<size_t>(std::get<1>(info.param))];
                             return std::to_string(d.width) + "x" + std::to_string(d.height) + "_" + std::string(code);
                         });

}  // namespace
}  // namespace bf::test
