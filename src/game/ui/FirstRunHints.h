#pragma once
// A new player's first mission: three short hints on the HUD, each at the moment it is needed
// (walk with one thumb; drag on the other side to aim and draw; lift the finger to shoot), with a
// word on the settings for left-handed play. Each hint, once done, is kept done in the settings
// store and never shown again.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

template <class T>
class TypeBuilder;
class Text;
class UIRect;

class FirstRunHints : public Behaviour {
public:
    enum class Hint { Walk = 0, Aim = 1, Shoot = 2, None = 3 };
    static constexpr const char* kKeys[3] = {"bowfront.hints.walk", "bowfront.hints.aim", "bowfront.hints.shoot"};

    Ref<SceneObject> panel;  // the hint's plate, shown while a hint is
    Ref<Text> text;
    Ref<Text> note;          // the left-handed word, with the first hint
    Ref<UIRect> marker;      // where the thumb goes
    float doneAfter = 0.4f;  // seconds of walking or aiming that count as having done it

    // The hint shown now (None when all are done or none is due).
    Hint Current() const { return current; }
    static bool Done(Hint hint);

    void OnStart() override;
    void Update() override;
    static void Describe(TypeBuilder<FirstRunHints>& t);

private:
    void Show(Hint hint);
    void MarkDone(Hint hint);
    Hint NextDue() const;

    Hint current = Hint::None;
    float progress = 0;
    bool wasAiming = false;
};

}  // namespace bf
