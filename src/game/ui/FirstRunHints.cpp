/*
 * Teaches the controls one at a time, by watching what the player does. Each Update either shows
 * the first hint not yet stored as done or measures progress on the current one. MarkDone stores
 * the result and clears the hint, and the next Update during play picks the following one. Show is
 * the single place where current changes, and it resets progress with it.
 */
#include "game/ui/FirstRunHints.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/core/PlayerSettings.h"
#include "game/localization/LangAdapter.h"
#include "game/player/Crosshair.h"
#include "game/player/CustomJoystick.h"
#include "game/ui/PauseMenu.h"

namespace bf {
namespace {

std::string Entry(const char* name) { return LangAdapter::FindEntry("Settings", name).value_or(""); }

}  // namespace

bool FirstRunHints::Done(Hint hint) {
    // None has no key: testing it first keeps the index within the three entries of kKeys.
    return hint == Hint::None || SettingsStore::GetInt(kKeys[static_cast<int>(hint)], 0) == 1;
}

FirstRunHints::Hint FirstRunHints::NextDue() const {
    // The order is the order of teaching; a player who left after walking starts again at Aim.
    for (Hint h : {Hint::Walk, Hint::Aim, Hint::Shoot})
        if (!Done(h)) return h;
    return Hint::None;
}

void FirstRunHints::OnStart() { Show(Hint::None); }

void FirstRunHints::Show(Hint hint) {
    current = hint;
    progress = 0;
    if (SceneObject* p = panel.Get()) p->SetActive(hint != Hint::None);
    if (hint == Hint::None) return;
    // Read each time a hint is shown; a change of the setting while one is up appears with the
    // next.
    const bool left = PlayerSettings::Current().leftHanded;
    static constexpr const char* entries[3][2] = {
        {"HintWalk", "HintWalkLeftHanded"}, {"HintAim", "HintAimLeftHanded"}, {"HintShoot", "HintShoot"}};
    if (Text* t = text.Get()) t->text = Entry(entries[static_cast<int>(hint)][left ? 1 : 0]);
    if (Text* n = note.Get()) n->text = hint == Hint::Walk ? Entry("HintLeftHanded") : "";
    // The walking thumb's side, then the aiming side.
    if (UIRect* m = marker.Get()) {
        // Right-handed, Walk marks the left (0.2) and the other hints the right (0.8); left-handed
        // play swaps them.
        const bool markLeft = (hint == Hint::Walk) != left;
        m->SetAnchorMin(Vector2(markLeft ? 0.2f : 0.8f, 0.3f));
        m->SetAnchorMax(Vector2(markLeft ? 0.2f : 0.8f, 0.3f));
    }
}

void FirstRunHints::MarkDone(Hint hint) {
    SettingsStore::SetInt(kKeys[static_cast<int>(hint)], 1);
    SettingsStore::Save();
    Show(Hint::None);
}

void FirstRunHints::Update() {
    const PauseMenu* pause = PauseMenu::Instance.Get();
    const bool playing = PauseMenu::CanPause() && !(pause && pause->Paused());
    if (current == Hint::None) {
        // A hint is shown only while the player can act on it.
        if (playing) Show(NextDue());
        return;
    }
    // Out of the way behind the pause overlay; back with play.
    if (SceneObject* p = panel.Get()) p->SetActive(playing);
    // Only the panel is hidden, so progress survives a pause.
    if (!playing) return;
    const Crosshair* crosshair = Crosshair::Instance();
    const bool aiming = crosshair && crosshair->aimingNow;
    switch (current) {
        case Hint::Walk: {
            const CustomJoystick* stick = Owner().GetScene().FindFirst<CustomJoystick>();
            // The stick must pass 0.3 sideways, so a resting thumb doesn't count. Time adds up
            // over separate moves: with doneAfter 0.4, two walks of 0.2 s are enough.
            const bool walking = (stick && std::fabs(stick->Axis().x) > 0.3f) || Input::GetAxisRaw("Horizontal") != 0;
            if (walking) progress += Time::deltaTime;
            if (progress >= doneAfter) MarkDone(Hint::Walk);
            break;
        }
        case Hint::Aim:
            if (aiming) progress += Time::deltaTime;
            if (progress >= doneAfter) MarkDone(Hint::Aim);
            break;
        case Hint::Shoot:
            // The shot is recognised by aiming in the last measured frame and not in this one.
            if (wasAiming && !aiming) MarkDone(Hint::Shoot);
            break;
        case Hint::None: break;
    }
    // Kept up under every hint, so an aim still held when the Aim hint ends can finish the Shoot
    // hint on release.
    wasAiming = aiming;
}

void FirstRunHints::Describe(TypeBuilder<FirstRunHints>& t) {
    t.Field("panel", &FirstRunHints::panel)
        .Field("text", &FirstRunHints::text)
        .Field("note", &FirstRunHints::note)
        .Field("marker", &FirstRunHints::marker)
        .Field("doneAfter", &FirstRunHints::doneAfter);
}

}  // namespace bf
