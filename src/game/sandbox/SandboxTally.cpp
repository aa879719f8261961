/*
 * Loads a visit count and a running time at creation, adds to the time each frame, and hands both
 * to the settings store on pause and on destruction. Show records the second it displayed, which
 * Update uses to decide when to redraw.
 */
#include "game/sandbox/SandboxTally.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Text.h"

namespace bf {

void SandboxTally::OnCreate() {
    visits = SettingsStore::GetInt(VisitsKey) + 1;
    seconds = SettingsStore::GetFloat(SecondsKey);
    // A stored NaN, infinity or negative number would spoil every later sum, so the time restarts
    // at zero.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    storeStatus = SettingsStore::StatusMessage();
    Show();
}

void SandboxTally::Update() {
    seconds += Time::deltaTime;
    // The label changes once a second, not every frame.
    if (static_cast<int>(seconds) != shownSeconds) Show();
}

void SandboxTally::OnPause(bool paused) {
    if (paused) Save();
}

void SandboxTally::OnDestroy() { Save(); }

void SandboxTally::Save() const {
    SettingsStore::SetInt(VisitsKey, visits);
    SettingsStore::SetFloat(SecondsKey, seconds);
}

void SandboxTally::Show() {
    // Set before the label check, so a missing label does not make Update call Show every frame.
    shownSeconds = static_cast<int>(seconds);
    Text* text = label.Get();
    if (!text) return;
    text->text = "Visit " + std::to_string(visits) + ", " + std::to_string(shownSeconds) + " s on the range";
    if (!storeStatus.empty()) text->text += "\n" + storeStatus;
}

void SandboxTally::Describe(TypeBuilder<SandboxTally>& t) { t.Field("label", &SandboxTally::label); }

}  // namespace bf
