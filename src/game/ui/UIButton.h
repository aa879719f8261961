#pragma once
// The game's pressable button: pressed, it sits where its shadow was and darkens; released over
// itself, it runs its actions and then the click sound shared by every button. Its validators
// lock it (grey, deaf to the pointer) while any of them fails.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/data/ActionList.h"
#include "engine/ui/IPointerHandler.h"

namespace bf {

template <class T>
class TypeBuilder;
class AudioSource;
class CanvasScaler;
class Graphic;
class IValidate;
class Shadow;
class Sound;
class UIRect;

class UIButton : public Behaviour, public IPointerHandler {
public:
    static constexpr Color kLockedColor{0.5f, 0.5f, 0.5f, 1};

    ActionList actions;
    Ref<Shadow> shadow;          // the last non-outline shadow; enabled = released
    Ref<UIRect> transform;
    Ref<Graphic> background;     // shows the state by its colour
    Color color = Color::white;  // the normal colour, alpha 1
    std::vector<Ref<Component>> validators;  // those that are IValidate lock the button
    std::vector<Ref<IValidate>> actualValidators;
    Ref<CanvasScaler> canvasScaler;

    // Shared by every button; the source lives in the current scene.
    static inline Ref<AudioSource> source;
    static inline Sound* clickSound = nullptr;

    bool Locked() const { return _locked; }
    bool Pressed() const;

    // The click sound at a pitch anywhere in the sound's range.
    static void PlayButtonSound();
    void OpenURL(std::string url);

    void OnCreate() override;
    void Update() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerExit(const PointerEvent& e) override;

    static void Describe(TypeBuilder<UIButton>& t);

private:
    void SetLocked(bool value);
    void Release();

    bool _locked = false;
};

}  // namespace bf
