/*
 * Drives a strip of item icons: a tap opens it, a further tap selects and equips, and a tap
 * elsewhere closes it. OnStart selects the equipped item and records where the icons rest; Update
 * then eases the icons and the selector towards their places and routes taps. Open and Close flip
 * the opened flag at once, while the SwitchSize coroutine fades the icons out, changes the width
 * and fades them in again. selectedIdx may rest on a locked item while the strip is open, and
 * TapElsewhere puts that right before closing.
 */
#include "game/missions/ItemSelector.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/core/ExtensionMethods.h"
#include "game/localization/LangAdapter.h"
#include "game/missions/Inventory.h"
#include "game/missions/Item.h"
#include "game/ui/UIButton.h"

namespace bf {
namespace {

// The first image of the fill type among the icon and its children.
Image* FillOf(Image& icon) {
    for (Image* image : icon.FindAllInChildren<Image>(true))
        if (image->type == Image::Type::Filled) return image;
    return nullptr;
}

Text* LabelOf(Image& icon) {
    const std::vector<Text*> labels = icon.FindAllInChildren<Text>(true);
    return labels.empty() ? nullptr : labels.front();
}

}  // namespace

// Rounded down, so 0.999 still reads 99%; an unlocked item has no text.
std::string ItemSelector::ProgressText(float progress) {
    if (progress >= 1) return {};
    return std::to_string(static_cast<int>(std::floor(std::max(0.0f, progress) * 100))) + "%";
}

// The shorter list decides, so an index below Count is valid in both even when their lengths
// differ.
int ItemSelector::Count() const { return static_cast<int>(std::min(itemIcons.size(), items.size())); }

float ItemSelector::Relative4K() const { return canvasScaler ? ExtensionMethods::GetRelative4K(*canvasScaler) : 1.0f; }

void ItemSelector::OnCreate() {
    canvasScaler.Reset(FindInParents<CanvasScaler>(true));
    transform.Reset(dynamic_cast<UIRect*>(&GetTransform()));
    initialWidth = transform ? transform->Rect().width : 0.0f;
    if (itemIcons.size() != items.size()) ExtensionMethods::PrintError(&Owner(), kCountMismatch);
    if (LangAdapter* lang = LangAdapter::Instance()) lang->OnLanguageChanged.Subscribe(this, &ItemSelector::RefreshDescription);
}

void ItemSelector::OnDestroy() {
    if (LangAdapter* lang = LangAdapter::Existing())
        lang->OnLanguageChanged.Unsubscribe(this, &ItemSelector::RefreshDescription);
}

// The menu's language button switches while a description is shown.
void ItemSelector::RefreshDescription() {
    // The strips share one description label: only the one whose text it still shows rewrites it.
    if (Text* field = descField.Get(); field && !shownDescription.empty() && field->text == shownDescription)
        ShowDescription();
}

void ItemSelector::OnEnable() {
    if (Image* s = selector.Get()) s->Owner().SetActive(true);
}

void ItemSelector::OnDisable() {
    if (Image* s = selector.Get()) s->Owner().SetActive(false);
}

// Goes through the kinds and takes the first whose equipped item is in this strip: for a strip of
// bows the equipped arrow is not found and the bow is. Without a match the selection stays as it
// was.
void ItemSelector::SelectEquipped() {
    const Inventory* inventory = Inventory::Instance();
    if (!inventory) return;
    for (int k = 0; k < Inventory::ItemSubTypeCount; ++k) {
        const Item* equipped = inventory->GetEquippedItem(static_cast<Item::ItemSubType>(k));
        const auto it = std::find(items.begin(), items.begin() + Count(), equipped);
        // The null test is needed because an empty slot would otherwise match an empty entry of
        // the list.
        if (equipped && it != items.begin() + Count()) {
            selectedIdx = static_cast<int>(it - items.begin());
            return;
        }
    }
}

void ItemSelector::OnStart() {
    SelectEquipped();
    const int n = Count();
    initialIconsPoses.assign(static_cast<size_t>(n), Vector3(0));
    const Inventory* inventory = Inventory::Instance();
    for (int j = 0; j < n; ++j) {
        Image* icon = itemIcons[static_cast<size_t>(j)].Get();
        const Item* item = items[static_cast<size_t>(j)];
        if (!icon || !item) continue;
        // The icon's place in the open strip; Update adds the closed strip's shift to it.
        initialIconsPoses[static_cast<size_t>(j)] = icon->GetTransform().Position();
        // Without an inventory every item is drawn as unlocked.
        const float p = inventory ? inventory->GetProgress(item) : 1.0f;
        // The locked picture carries a padlock that would show through the unlocked picture's
        // transparent parts: an unlocked item shows its own picture under the full fill.
        icon->sprite = p >= 1 ? item->UnlockImage : item->LockImage;
        if (Image* fill = FillOf(*icon)) {
            fill->sprite = item->UnlockImage;
            fill->fillAmount = p;
        }
        if (Text* label = LabelOf(*icon)) label->text = ProgressText(p);
    }
}

// Having nothing to check, be it an index outside the strip or no inventory, counts as valid, so
// TapElsewhere then keeps the selection.
bool ItemSelector::IsValid() {
    if (selectedIdx < 0 || selectedIdx >= Count()) return true;
    const Inventory* inventory = Inventory::Instance();
    return !inventory || inventory->GetProgress(items[static_cast<size_t>(selectedIdx)]) >= 1;
}

bool ItemSelector::Switching() const { return static_cast<bool>(switchRoutine); }

// A switch still running is stopped first, or two coroutines would write the width and the alpha
// at once. The new one continues from the width reached so far.
void ItemSelector::StartSwitch(float scale) {
    if (switchRoutine) StopRoutine(switchRoutine);
    switchRoutine = StartRoutine(SwitchSize(scale, nullptr));
}

void ItemSelector::Open() {
    if (opened) return;
    // The open strip is as many times its initial width as it has items: 4 items turn 100 into
    // 400.
    StartSwitch(static_cast<float>(Count()));
    opened = true;
}

void ItemSelector::Close() {
    if (!opened) return;
    StartSwitch(1);
    opened = false;
}

void ItemSelector::SetIconsAlpha(float alpha) {
    for (const Ref<Image>& icon : itemIcons)
        if (Image* image = icon.Get()) image->color.a = alpha;
}

// Works in three stages: the icons fade out, the width moves to initialWidth * scale, the icons
// fade in. The width therefore changes while the icons are invisible.
Coroutine ItemSelector::SwitchSize(float scale, std::function<void()> callback) {
    float i = 0;
    co_await NextFrame{};
    for (;;) {
        // i is the finished share of the fade: with 0.5 s and frames of 0.1 s it grows by 0.2. A
        // fade time of 0 or less finishes in one step and avoids the division.
        i += openingFadeTime > 0 ? Time::deltaTime / openingFadeTime : 1.0f;
        SetIconsAlpha(std::max(0.0f, 1 - i));
        if (i >= 1) break;
        co_await NextFrame{};
    }
    if (UIRect* rect = transform.Get()) {
        const float target = initialWidth * scale;
        float w = rect->Rect().width;
        if (w != target) co_await NextFrame{};
        while (w != target) {
            const float distance = std::abs(w - target);
            // Dividing by the distance left turns the fraction into a constant speed: with 300 to
            // go, a speed of 1000 and a frame of 0.1 s it is 1/3, which is 100 units. The loop
            // condition keeps the distance from being 0.
            w = Lerp(w, target, Time::deltaTime * openingSpeed / distance);
            rect->SetSizeWithCurrentAnchors(UIRect::Axis::Horizontal, w);
            if (w == target) break;
            co_await NextFrame{};
        }
    }
    i = 0;
    do {
        co_await NextFrame{};
        i += openingFadeTime > 0 ? Time::deltaTime / openingFadeTime : 1.0f;
        SetIconsAlpha(std::min(1.0f, i));
    } while (i < 1);
    // Cleared before the callback, so that Switching is already false there.
    switchRoutine = {};
    if (callback) callback();
}

void ItemSelector::Update() {
    // Limited to 1, so a long frame lands on the target instead of passing it.
    const float step = std::clamp(Time::deltaTime * selectionSpeed, 0.0f, 1.0f);
    const int n = Count();
    // Until OnStart has recorded a position for each icon, nothing is moved.
    if (n > 0 && initialIconsPoses.size() == static_cast<size_t>(n)) {
        const int selected = std::clamp(selectedIdx, 0, n - 1);
        Image* selectedIcon = itemIcons[static_cast<size_t>(selected)].Get();
        if (Image* s = selector.Get(); s && selectedIcon)
            s->GetTransform().SetPosition(Lerp(s->GetTransform().Position(), selectedIcon->GetTransform().Position(), step));
        const float pivotX = transform ? std::clamp(transform->Pivot().x, 0.0f, 1.0f) : 0.0f;
        // The pivot gives the direction in which a closed strip slides its icons: 0 to the left, 1
        // to the right, 0.5 not at all.
        const Vector3 dir = Lerp(Vector3(-1, 0, 0), Vector3(1, 0, 0), pivotX);
        // Brings the selected icon to the first slot while closed. With pivot 0, slotSize 100,
        // scale 1 and icon 2 selected the shift is -200, which puts icon 2 where icon 0 rests if
        // they stand 100 apart.
        const Vector3 shift = opened ? Vector3(0) : dir * slotSize * static_cast<float>(selected) * Relative4K();
        for (int i = 0; i < n; ++i) {
            Image* icon = itemIcons[static_cast<size_t>(i)].Get();
            if (!icon) continue;
            Transform& t = icon->GetTransform();
            t.SetPosition(Lerp(t.Position(), initialIconsPoses[static_cast<size_t>(i)] + shift, step));
        }
    }
    const PointerState pointer = Input::Pointer();
    if (!pointer.pressedThisFrame) return;
    const UIRect* rect = transform.Get();
    if (rect && ExtensionMethods::Contains(*rect, pointer.position, Relative4K()))
        TapOnStrip(pointer.position);
    else
        TapElsewhere();
}

void ItemSelector::ShowDescription() {
    Text* field = descField.Get();
    if (!field || selectedIdx < 0 || selectedIdx >= Count()) return;
    const Item* item = items[static_cast<size_t>(selectedIdx)];
    if (!item) return;
    // A missing entry clears the label instead of leaving the previous item's text.
    field->text = LangAdapter::FindEntry(item->descCategoryName, item->descEntryName).value_or("");
    // Remembered so that RefreshDescription can tell whether the shared label still shows this
    // strip's text.
    shownDescription = field->text;
}

void ItemSelector::TapOnStrip(Vector2 q) {
    UIButton::PlayButtonSound();
    const int n = Count();
    if (n == 0) return;
    if (opened) {
        // Four icons and a tap at 0.6 give 2.4, so icon 2. A tap on the far edge gives 4 and is
        // held to 3.
        selectedIdx = std::min(static_cast<int>(std::floor(Get01Pos(q) * static_cast<float>(n))), n - 1);
        // Equip refuses a locked item, which stays selected and gets its description shown all the
        // same.
        if (Inventory* inventory = Inventory::Instance()) inventory->Equip(items[static_cast<size_t>(selectedIdx)]);
    } else {
        Open();
    }
    ShowDescription();
}

void ItemSelector::TapElsewhere() {
    if (!opened) return;
    // A closed strip shows its selected icon, so a locked choice goes back to the equipped item
    // first.
    if (!IsValid()) SelectEquipped();
    Close();
}

// Turns a tap into its share of the strip's width, counted from the pivot's side. With the
// position at x 100, r.x 0, a width of 400 and scale 1, a tap at 200 gives t = 0.25; pivot 0 keeps
// it and pivot 1 mirrors it to 0.75.
float ItemSelector::Get01Pos(Vector2 q) const {
    const UIRect* rect = transform.Get();
    if (!rect) return 0;
    const float x = rect->Position().x;
    const Rect2D r = rect->Rect();
    const float k = Relative4K();
    const float t = InverseLerp(x + r.x * k, x + (r.x + r.width) * k, q.x);
    return Lerp(t, 1 - t, std::clamp(rect->Pivot().x, 0.0f, 1.0f));
}

void ItemSelector::Describe(TypeBuilder<ItemSelector>& t) {
    t.Field("openingSpeed", &ItemSelector::openingSpeed)
        .Field("openingFadeTime", &ItemSelector::openingFadeTime)
        .Field("selectionSpeed", &ItemSelector::selectionSpeed)
        .Field("slotSize", &ItemSelector::slotSize)
        .Field("itemIcons", &ItemSelector::itemIcons)
        .Field("items", &ItemSelector::items)
        .Field("descField", &ItemSelector::descField)
        .Field("selector", &ItemSelector::selector)
        .Method("Open", &ItemSelector::Open)
        .Method("Close", &ItemSelector::Close);
}

}  // namespace bf
