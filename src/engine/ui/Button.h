#pragma once
// A pressable control: a click (down and up over it) calls onClick's actions and listeners.
// While pressed or not interactable it tints its target graphic.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/data/ActionList.h"
#include "engine/ui/IPointerHandler.h"

namespace bf {

template <class T>
class TypeBuilder;
class Graphic;

class Button : public Behaviour, public IPointerHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;                      // tinted; default: the graphic on this object
    Color normalColor = Color::white;
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    ActionList onClick;

    void AddListener(std::function<void()> listener) { onClick.AddListener(std::move(listener)); }
    // Own flag and every canvas group above.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerEnter(const PointerEvent& e) override;
    void OnPointerExit(const PointerEvent& e) override;
    void OnPointerClick(const PointerEvent& e) override;

    static void Describe(TypeBuilder<Button>& t);

private:
    void ApplyTint();
    bool pressed = false;  // held down and the pointer still over it
    bool held = false;     // held down, wherever the pointer is
};

}  // namespace bf
