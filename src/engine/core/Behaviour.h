#pragma once
// A component with an enabled flag and lifecycle hooks. Only the hooks a type overrides are
// called: the scene keeps one list per hook.
#include <array>
#include <cstring>
#include <exception>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"

namespace bf {

struct Contact;
class Collider;

class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const { return live; }

    // Runs the routine at once up to its first wait. Fails (null handle) on an inactive object.
    RoutineHandle StartRoutine(Coroutine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Calls method after `seconds` of game time, unless cancelled or the behaviour is destroyed.
    template <class T>
    void CallLater(void (T::*method)(), float seconds) {
        ScheduleCall(&CallMethod<T>, seconds, MethodKey(method));
    }
    void CancelCallsLater();
    template <class T>
    void CancelCallsLater(void (T::*method)()) {
        CancelCalls(MethodKey(method));
    }
    bool HasCallsLater() const;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void FixedStep() {}
    virtual void Update() {}
    virtual void AfterUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnContact(const Contact& /*contact*/) {}
    virtual void OnTrigger(Collider& /*other*/) {}
    virtual void OnVisibilityChanged(bool /*visible*/) {}
    // Engine systems: the owner's layer changed.
    virtual void OnLayerChanged() {}

    using MethodKeyBytes = std::array<unsigned char, 16>;

protected:
    Behaviour() = default;

private:
    friend class SceneObject;
    friend class Scene;
    template <class M>
    static MethodKeyBytes MethodKey(M method) {
        static_assert(sizeof(M) <= 16);
        MethodKeyBytes key{};
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }
    // A delayed call is its method's bytes and this caller: nothing to allocate per call.
    using DelayedMethod = void (*)(Behaviour& self, const MethodKeyBytes& method);
    template <class T>
    static void CallMethod(Behaviour& self, const MethodKeyBytes& key) {
        void (T::*method)();
        std::memcpy(&method, key.data(), sizeof(method));
        (static_cast<T&>(self).*method)();
    }
    void ScheduleCall(DelayedMethod call, float seconds, MethodKeyBytes key);
    void CancelCalls(const MethodKeyBytes& key);
    // Brings the hooks in line with enabled && active-in-hierarchy.
    void RefreshLive();

    bool enabled = true;
    bool created = false;  // OnCreate ran
    bool live = false;     // OnEnable ran and the behaviour is in the scene's hook lists
    bool started = false;  // OnStart ran (or is queued)
    bool startQueued = false;
};

}  // namespace bf

namespace bf {

// Runs one hook of a behaviour; an exception escaping it is logged with the behaviour's type and
// object name, and the frame goes on.
void LogHookFailure(const Behaviour& b, const char* hook, const char* what);

template <class F>
void CallGuarded(const Behaviour& b, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogHookFailure(b, hook, e.what());
    } catch (...) {
        LogHookFailure(b, hook, "unknown exception");
    }
}

}  // namespace bf
