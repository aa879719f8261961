/*
 * Drives the item strip with simulated taps on a real canvas and checks its width, icon positions,
 * fades, labels and selection. The fixture builds an inventory of four arrows, then the strip with
 * its icons, and hands both to the selector before its hooks run. A tap opens the closed strip, a
 * tap on an open slot selects that item and equips it if it is unlocked, and a tap elsewhere
 * closes the strip. Transitions take several frames, so the tests step the world before they read
 * a settled state.
 */
#include "game/missions/ItemSelector.h"

#include <gtest/gtest.h>

#include "QuestWorld.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UiSystem.h"
#include "game/localization/LangAdapter.h"

namespace bf::test {
namespace {

using Sub = Item::ItemSubType;
// Width of one slot and one icon in canvas units: the closed strip is 100 wide, the open one with
// four items 400.
constexpr float kSlot = 100;
constexpr float kStripLeft = 340;  // screen pixels: the canvas is the screen, one pixel a unit

// Four arrows (the third locked at 0.25, the fourth just short of unlocking), the second
// equipped; a left-anchored strip of one slot with an icon per arrow laid out as in the open strip.
struct Strip : MissionsWorld {
    // An icon count other than four leaves the icons and the items unequal in number, which the
    // mismatch test uses.
    explicit Strip(int iconCount = 4) {
        LangAdapter::SetLanguage(LangAdapter::Language::English);
        // 0.999 is locked, yet would round to 100 percent; it checks that the label cuts the
        // fraction off.
        const float progress[] = {1, 1, 0.25f, 0.999f};
        for (int i = 0; i < 4; ++i) {
            Item& item = MakeItem(Sub::Arrow, progress[i]);
            item.descCategoryName = "Items";
            item.descEntryName = i == 2 ? "steel_arrow" : "wood_arrow";
            item.LockImage = std::make_shared<Sprite>();
            item.UnlockImage = std::make_shared<Sprite>();
            arrows.push_back(&item);
        }
        inventory = &MakeInventory(arrows);
        inventory->Equip(arrows[1]);
        Scene& scene = world.GetScene();
        SceneObject& c = world.Create("Canvas");
        c.AddComponent<Canvas>();
        auto& scaler = c.AddComponent<CanvasScaler>();
        scaler.referenceResolution = {1280, 720};
        scaler.matchWidthOrHeight = 0;
        canvas = &c.GetTransform();
        UiSystem::Layout(scene);

        desc = &Ui("Description", {400, 60}, {0, -200}).AddComponent<Text>();
        highlight = &Ui("Highlight", {kSlot, kSlot}, {0, 200}).AddComponent<Image>();
        SceneObject& strip = scene.BeginConstruction("Strip", canvas, &TypeOf<UIRect>());
        auto& rect = *dynamic_cast<UIRect*>(&strip.GetTransform());
        // With the pivot on the left edge the strip grows to the right only, and its left edge
        // stays at 340 while it widens.
        rect.SetPivot({0, 0.5f});
        rect.SetSizeDelta({kSlot, kSlot});
        // Anchored positions count from the middle of the 1280 wide canvas, so screen x 340 is 340
        // - 640 = -300.
        rect.SetAnchoredPosition({kStripLeft - 640, 0});
        selector = &strip.AddComponent<ItemSelector>();
        selector->openingSpeed = 1200;
        selector->openingFadeTime = 0.1f;
        selector->selectionSpeed = 1000;
        selector->slotSize = kSlot;
        selector->items = arrows;
        selector->descField = desc;
        selector->selector = highlight;
        for (int i = 0; i < iconCount; ++i) {
            // The icons hang on the canvas and not on the strip, so their x includes the strip's
            // left edge: icon 0 is at -300 + 50 = -250, which is pixel 390.
            SceneObject& icon = Ui("Icon", {kSlot, kSlot}, {kStripLeft - 640 + kSlot * (static_cast<float>(i) + 0.5f), 0});
            icons.push_back(&icon.AddComponent<Image>());
            // Each icon needs a filled image and a text below it, which show the unlock progress.
            SceneObject& fill = Ui("Fill", {kSlot, kSlot}, {0, 0}, &icon.GetTransform());
            fill.AddComponent<Image>().type = Image::Type::Filled;
            Ui("Label", {kSlot, 30}, {0, 0}, &icon.GetTransform()).AddComponent<Text>();
            selector->itemIcons.emplace_back(icons.back());
        }
        // The selector's fields and icons must be complete by now, since its hooks run from here
        // on.
        scene.EndConstruction(strip);
        world.Step();
    }
    // Builds an object with a UIRect instead of a plain transform. Without a parent it goes on the
    // canvas, so `canvas` must be set before the first call.
    SceneObject& Ui(const std::string& name, Vector2 size, Vector2 at, Transform* parent = nullptr) {
        Scene& scene = world.GetScene();
        SceneObject& o = scene.BeginConstruction(name, parent ? parent : canvas, &TypeOf<UIRect>());
        auto& rect = *dynamic_cast<UIRect*>(&o.GetTransform());
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(at);
        scene.EndConstruction(o);
        return o;
    }
    float Width() const { return selector->transform->Rect().width; }
    float IconX(int i) const { return icons[static_cast<size_t>(i)]->GetTransform().Position().x; }
    // The search lists the icon's own image first, so the fill below it is at index 1.
    Image* Fill(int i) const { return icons[static_cast<size_t>(i)]->FindAllInChildren<Image>(true)[1]; }
    std::string Label(int i) const { return icons[static_cast<size_t>(i)]->FindAllInChildren<Text>(true)[0]->text; }
    // The default of 60 frames is one second, long enough for a transition to finish before the
    // test goes on.
    void Tap(Vector2 at, int settleFrames = 60) {
        QuestWorld::Tap(world, at);
        world.Step(settleFrames);
    }
    // Taps the middle of a slot at half the screen height, for example x = 340 + 250 = 590 for
    // slot 2. While the strip is closed only slot 0 lies on it.
    void TapSlot(int i) { Tap({kStripLeft + kSlot * (static_cast<float>(i) + 0.5f), 360}); }

    std::vector<const Item*> arrows;
    Inventory* inventory = nullptr;
    Transform* canvas = nullptr;
    Text* desc = nullptr;
    Image* highlight = nullptr;
    ItemSelector* selector = nullptr;
    std::vector<Image*> icons;
};

TEST(ItemSelector, ClosedItShowsTheEquippedItemAndATapOpensIt) {
    Strip f;
    f.world.Step(30);
    EXPECT_EQ(f.selector->selectedIdx, 1);
    // The icon was built at x 490; the row has moved one slot to the left to bring it to 390.
    EXPECT_NEAR(f.IconX(1), kStripLeft + kSlot / 2, 0.01f);  // the second icon in the one slot
    EXPECT_NEAR(f.highlight->GetTransform().Position().x, f.IconX(1), 0.01f);

    // The fade time of 0.1 is six frames at 60 a second, so after four frames the icons are still
    // fading and the widening has not begun.
    f.Tap({kStripLeft + 50, 360}, 2);  // four frames
    EXPECT_TRUE(f.selector->opened);
    EXPECT_LT(f.icons[0]->color.a, 1.0f);  // fading out
    EXPECT_EQ(f.Width(), kSlot);           // not yet widening
    f.world.Step(5);
    EXPECT_GT(f.Width(), kSlot);
    EXPECT_LT(f.Width(), 4 * kSlot);
    f.world.Step(30);
    EXPECT_EQ(f.Width(), 4 * kSlot);
    EXPECT_EQ(f.icons[0]->color.a, 1.0f);
    EXPECT_FALSE(f.selector->Switching());
    // Once open, the row is back at its full layout with the first icon in the first slot.
    EXPECT_NEAR(f.IconX(0), kStripLeft + kSlot / 2, 0.01f);
    EXPECT_EQ(f.desc->text, *LangAdapter::FindEntry("Items", "wood_arrow"));
}

TEST(ItemSelector, ATapOnAnIconSelectsItAndALockedOneFallsBackWhenClosed) {
    Strip f;
    f.TapSlot(0);  // opens
    f.TapSlot(0);
    EXPECT_EQ(f.selector->selectedIdx, 0);
    EXPECT_EQ(f.inventory->GetEquippedItem(Sub::Arrow), f.arrows[0]);

    f.TapSlot(2);  // locked: selected, described, not equipped
    EXPECT_EQ(f.selector->selectedIdx, 2);
    EXPECT_EQ(f.inventory->GetEquippedItem(Sub::Arrow), f.arrows[0]);
    EXPECT_EQ(f.desc->text, *LangAdapter::FindEntry("Items", "steel_arrow"));
    EXPECT_FALSE(f.selector->IsValid());

    // Closing drops the locked selection and returns to the equipped item, here arrow 0.
    f.Tap({100, 100});  // elsewhere
    EXPECT_FALSE(f.selector->opened);
    EXPECT_EQ(f.selector->selectedIdx, 0);
    EXPECT_TRUE(f.selector->IsValid());
    EXPECT_EQ(f.Width(), kSlot);

    f.TapSlot(0);
    // x is 739.5, half a pixel inside the right edge: 399.5 / 100 gives slot 3, and the index must
    // not run on to 4.
    f.Tap({kStripLeft + 4 * kSlot - 0.5f, 360});  // the very end: the last item
    EXPECT_EQ(f.selector->selectedIdx, 3);
}

TEST(ItemSelector, ProgressShowsInWholePercentsNeverAHundred) {
    Strip f;
    EXPECT_EQ(f.Label(0), "");
    EXPECT_EQ(f.Label(2), "25%");
    EXPECT_FLOAT_EQ(f.Fill(2)->fillAmount, 0.25f);
    // The unlocked picture fills up over the locked one on the icon itself, here by a quarter.
    EXPECT_EQ(f.Fill(2)->sprite, f.arrows[2]->UnlockImage);
    EXPECT_EQ(f.icons[2]->sprite, f.arrows[2]->LockImage);
    EXPECT_EQ(f.icons[0]->sprite, f.arrows[0]->UnlockImage);  // no padlock under an unlocked item
    EXPECT_EQ(f.Label(3), "99%");
    EXPECT_EQ(ItemSelector::ProgressText(0.9999f), "99%");
    EXPECT_EQ(ItemSelector::ProgressText(1), "");
}

TEST(ItemSelector, OpenTwiceStartsOneTransitionAndCloseInterruptsIt) {
    Strip f;
    f.selector->Open();
    // Eight frames are past the fade, so the strip is already widening when the second Open
    // arrives.
    f.world.Step(8);
    const float w = f.Width();
    f.selector->Open();  // ignored: the widening goes on
    f.world.Step();
    EXPECT_GT(f.Width(), w);
    f.selector->Close();
    EXPECT_FALSE(f.selector->opened);
    f.world.Step(60);
    EXPECT_EQ(f.Width(), kSlot);
    EXPECT_EQ(f.icons[1]->color.a, 1.0f);
}

TEST(ItemSelector, MismatchedIconsAreReportedAndOnlyTheCommonPartWorks) {
    Strip f(3);
    EXPECT_TRUE(f.world.Log().Contains(ItemSelector::kCountMismatch));
    // Four items and three icons: the smaller number counts, so the last reachable index is 2.
    EXPECT_EQ(f.selector->Count(), 3);
    f.TapSlot(0);
    f.Tap({kStripLeft + 3 * kSlot - 0.5f, 360});
    EXPECT_EQ(f.selector->selectedIdx, 2);
    f.Tap({100, 100});
    // Arrow 2 is locked, so closing returns to arrow 1, equipped since the fixture was built.
    EXPECT_EQ(f.selector->selectedIdx, 1);
}

}  // namespace
}  // namespace bf::test
