#pragma once
// The game's one door to analytics: it starts the analytics SDK, reports the first launch and
// every start of its scene, and sends the events other parts ask for through Instance.
// Instance is set when a GAManager is created and never cleared: progression events still go
// out after its scene is gone. It holds no pointer to the behaviour (which would dangle), only
// whether one was ever made and a handle that tells whether it still exists.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/platform/analytics/AnalyticsSdk.h"

namespace bf {

template <class T>
class TypeBuilder;

// What GAManager::Instance holds.
struct GAManagerDoor {
    // A GAManager was created (and perhaps destroyed since).
    explicit operator bool() const { return set; }
    // The last one created still exists.
    bool Alive() const { return set && Object::IsAlive(handle); }
    const GAManagerDoor* operator->() const { return this; }
    void SendEventOnce(const std::string& eventName) const;
    void SendEvent(const std::string& eventName) const;
    void SendEvent(const std::string& eventName, float eventValue) const;
    void SendProgressionEvent(ProgressionStatus status, const std::string& levelName) const;
    void SendProgressionEvent(ProgressionStatus status, const std::string& levelName, int score) const;
    bool set = false;
    Handle handle;
};

class GAManager : public Behaviour {
public:
    static constexpr const char* SentKeyPrefix = "GAnalytics-";

    static void SendEventOnce(const std::string& eventName);
    static void SendEvent(const std::string& eventName);
    static void SendEvent(const std::string& eventName, float eventValue);
    static void SendProgressionEvent(ProgressionStatus status, const std::string& levelName);
    static void SendProgressionEvent(ProgressionStatus status, const std::string& levelName, int score);

    static inline GAManagerDoor Instance;

    void OnCreate() override;
    void OnStart() override;
    void OnPause(bool paused) override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<GAManager>& t);
};

}  // namespace bf
