#pragma once
// One strip of items of a kind on the menu. Closed, one slot shows the selected item (normally
// the equipped one); a tap fades the icons out, widens the strip to a slot per item and fades
// them in; a tap on an icon selects it, shows its description and equips it when unlocked; a tap
// elsewhere closes the strip, back to the equipped item if a locked one was selected. Buttons
// bound to it are locked while a locked item is selected.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/ui/IValidate.h"

namespace bf {

class CanvasScaler;
class Image;
class Item;
class Text;
class UIRect;
template <class T>
class TypeBuilder;

class ItemSelector : public Behaviour, public IValidate {
public:
    static constexpr const char* kCountMismatch = "itemIcons.Length and items.Length not equal!";

    Ref<UIRect> transform;
    float openingSpeed = 2000;   // reference units per second
    float openingFadeTime = 0.1f;  // seconds of each fade
    float selectionSpeed = 12;   // fraction of the way per second
    float slotSize = 120;        // reference units
    float initialWidth = 0;
    Ref<CanvasScaler> canvasScaler;
    bool opened = false;
    RoutineHandle switchRoutine;
    std::vector<Ref<Image>> itemIcons;
    std::vector<const Item*> items;
    Ref<Text> descField;
    Ref<Image> selector;
    int selectedIdx = 0;
    std::vector<Vector3> initialIconsPoses;

    void Open();
    void Close();
    bool IsValid() override;
    bool Switching() const;
    // Icons and items that go together: the shorter of the two lists.
    int Count() const;
    // The progress label of an icon: "25%" while locked, nothing once unlocked.
    static std::string ProgressText(float progress);

    void OnCreate() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void Update() override;

    static void Describe(TypeBuilder<ItemSelector>& t);

private:
    void SelectEquipped();
    void ShowDescription();
    void RefreshDescription();
    void TapOnStrip(Vector2 q);
    void TapElsewhere();
    float Get01Pos(Vector2 q) const;
    float Relative4K() const;
    void SetIconsAlpha(float alpha);
    void StartSwitch(float scale);
    Coroutine SwitchSize(float scale, std::function<void()> callback);

    std::string shownDescription;  // what this strip last wrote into descField
};

}  // namespace bf
