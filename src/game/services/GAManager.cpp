/*
 * Every event goes through static functions straight to the analytics SDK, so sending needs no
 * living GAManager. The component itself handles the SDK's lifetime: it initialises it at start
 * and flushes it on pause and on destruction. GAManagerDoor forwards to the same static functions.
 */
#include "game/services/GAManager.h"

#include "engine/data/TypeRegistry.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/analytics/Analytics.h"

namespace bf {

void GAManager::OnCreate() {
    Instance.set = true;
    Instance.handle = GetHandle();
}

void GAManager::OnStart() {
    // Has to precede the two events below.
    Analytics::Sdk().Initialize();
    SendEventOnce("first_launch");
    SendEvent("game_start");
}

void GAManager::OnPause(bool paused) {
    if (paused) Analytics::Sdk().Flush();
}

void GAManager::OnDestroy() { Analytics::Sdk().Flush(); }

void GAManager::SendEventOnce(const std::string& eventName) {
    // For example, first_launch is remembered under "GAnalytics-first_launch".
    const std::string key = SentKeyPrefix + eventName;
    if (SettingsStore::GetInt(key, 0) != 0) return;
    // Sent before it is marked: a crash in between can repeat the event, but can't mark it without
    // its having been passed on.
    SendEvent(eventName);
    SettingsStore::SetInt(key, 1);
    SettingsStore::Save();  // sent once per installation, even if the game is killed next
}

void GAManager::SendEvent(const std::string& eventName) { Analytics::Sdk().NewDesignEvent(eventName); }

void GAManager::SendEvent(const std::string& eventName, float eventValue) {
    Analytics::Sdk().NewDesignEvent(eventName, eventValue);
}

void GAManager::SendProgressionEvent(ProgressionStatus status, const std::string& levelName) {
    Analytics::Sdk().NewProgressionEvent(status, levelName);
}

void GAManager::SendProgressionEvent(ProgressionStatus status, const std::string& levelName, int score) {
    Analytics::Sdk().NewProgressionEvent(status, levelName, score);
}

// The GAManager:: qualifier is essential: without it the door's method would call itself without
// end.
void GAManagerDoor::SendEventOnce(const std::string& e) const { GAManager::SendEventOnce(e); }
void GAManagerDoor::SendEvent(const std::string& e) const { GAManager::SendEvent(e); }
void GAManagerDoor::SendEvent(const std::string& e, float v) const { GAManager::SendEvent(e, v); }
void GAManagerDoor::SendProgressionEvent(ProgressionStatus s, const std::string& n) const {
    GAManager::SendProgressionEvent(s, n);
}
void GAManagerDoor::SendProgressionEvent(ProgressionStatus s, const std::string& n, int score) const {
    GAManager::SendProgressionEvent(s, n, score);
}

void GAManager::Describe(TypeBuilder<GAManager>&) {}

}  // namespace bf
