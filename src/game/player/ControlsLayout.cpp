/*
 * Copies the player's control settings onto the joystick, its touch area, the crosshair and the
 * Player. The first Apply records the values the scene gave the widgets; each Apply then writes
 * those values times the current settings, so it can run any number of times. OnStart runs it once
 * and subscribes it to PlayerSettings::Changed.
 */
#include "game/player/ControlsLayout.h"

#include "engine/core/SceneObject.h"
#include "engine/data/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/UIRect.h"
#include "game/core/PlayerSettings.h"
#include "game/player/Crosshair.h"
#include "game/player/CustomJoystick.h"
#include "game/player/Player.h"

namespace bf {
namespace {

// The crosshair's images get a dark edge in the safe set; the edge follows the image's alpha.
void SetEdge(Image* image, bool on, const Color& color) {
    if (!image) return;
    Outline* edge = image->Owner().GetComponent<Outline>();
    // Nothing to switch off, so no Outline is created just to be disabled.
    if (!edge && !on) return;
    if (!edge) {
        edge = &image->Owner().AddComponent<Outline>();
        edge->effectDistance = {2, -2};
    }
    edge->effectColor = color;
    edge->SetEnabled(on);
}

}  // namespace

void ControlsLayout::OnStart() {
    Apply();
    PlayerSettings::Changed.Subscribe(this, &ControlsLayout::Apply);
}

// The event is not owned by this object, so the subscription has to end with it.
void ControlsLayout::OnDestroy() { PlayerSettings::Changed.Unsubscribe(this, &ControlsLayout::Apply); }

void ControlsLayout::Apply() {
    const PlayerSettings& s = PlayerSettings::Current();
    CustomJoystick* stick = joystick.Get();
    Crosshair* cross = crosshair.Get();
    // Must come before the writes below: scaling the live values would compound, and a size of 1.5
    // applied twice would give 2.25. It runs a single time, so both widgets need to be assigned
    // before the first Apply.
    if (!captured) {
        captured = true;
        if (stick) {
            pixelSize = stick->pixelSize;
            if (Image* base = stick->background.Get()) joystickScale = base->GetTransform().LocalScale();
        }
        if (cross) {
            sensitivity = cross->sensitivity;
            crosshairScale = cross->GetTransform().LocalScale();
            relaxedColor = cross->relaxedColor;
            tensedColor = cross->tensedColor;
        }
    }
    if (UIRect* area = joystickArea.Get()) {
        area->SetAnchorMin(s.leftHanded ? Vector2(0.5f, 0) : Vector2(0, 0));
        area->SetAnchorMax(s.leftHanded ? Vector2(1, 1) : Vector2(0.5f, 1));
    }
    if (Player* player = Player::Instance()) player->aimOnLeft = s.leftHanded;
    if (stick) {
        // Ends a drag in progress before its range changes under the finger.
        stick->Cancel();
        // The knob's range and the base's scale take the same factor, so they stay in proportion:
        // a range of 120 at size 1.5 becomes 180.
        stick->pixelSize = pixelSize * s.joystickSize;
        if (Image* base = stick->background.Get()) base->GetTransform().SetLocalScale(joystickScale * s.joystickSize);
    }
    if (cross) {
        cross->sensitivity = sensitivity * s.aimSensitivity;
        cross->GetTransform().SetLocalScale(crosshairScale * s.crosshairSize);
        // Any value other than 1 brings back the scene's own colours and disables the edges.
        const bool safe = s.crosshairColors == 1;
        cross->relaxedColor = safe ? safeRelaxedColor : relaxedColor;
        cross->tensedColor = safe ? safeTensedColor : tensedColor;
        SetEdge(cross->outline.Get(), safe, safeEdgeColor);
        SetEdge(cross->mainDot.Get(), safe, safeEdgeColor);
    }
}

void ControlsLayout::Describe(TypeBuilder<ControlsLayout>& t) {
    t.Field("joystick", &ControlsLayout::joystick)
        .Field("joystickArea", &ControlsLayout::joystickArea)
        .Field("crosshair", &ControlsLayout::crosshair)
        .Field("safeRelaxedColor", &ControlsLayout::safeRelaxedColor)
        .Field("safeTensedColor", &ControlsLayout::safeTensedColor)
        .Field("safeEdgeColor", &ControlsLayout::safeEdgeColor)
        .Method("Apply", &ControlsLayout::Apply);
}

}  // namespace bf
