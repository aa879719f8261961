#pragma once
// The player's control choices laid onto the HUD: left-handed play (the joystick's area on the
// right half, aiming on the left), the joystick's size, the aim's sensitivity, the crosshair's
// size and its colour set. Applied when the HUD starts and again after every change.
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"

namespace bf {

template <class T>
class TypeBuilder;
class Crosshair;
class CustomJoystick;
class Outline;
class UIRect;

class ControlsLayout : public Behaviour {
public:
    Ref<CustomJoystick> joystick;
    Ref<UIRect> joystickArea;  // the half of the screen the joystick answers on
    Ref<Crosshair> crosshair;
    // The colour set safe for red-green colour-vision deficiencies: a bright fill that keeps its
    // lightness for every viewer, edged in black so it stands out from sky and ground alike.
    Color safeRelaxedColor{1, 1, 1, 1};
    Color safeTensedColor{0.1f, 0.75f, 1, 1};
    Color safeEdgeColor{0, 0, 0, 0.9f};

    void Apply();

    void OnStart() override;
    void OnDestroy() override;
    static void Describe(TypeBuilder<ControlsLayout>& t);

private:
    // What the scene set, kept so that every choice scales from it.
    bool captured = false;
    float pixelSize = 0;
    Vector3 joystickScale{1};
    float sensitivity = 0;
    Vector3 crosshairScale{1};
    Color relaxedColor, tensedColor;
};

}  // namespace bf
