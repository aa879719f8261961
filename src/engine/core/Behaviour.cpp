/*
 * Turns the enabled flag and the object's active state into lifecycle hooks, and hands routines
 * and delayed calls to the scene. RefreshLive compares the wanted state with live, then registers
 * or unregisters the behaviour and runs the matching hook. OnStart is only queued here.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace bf {

Behaviour::~Behaviour() = default;

void LogHookFailure(const Behaviour& b, const char* hook, const char* what) {
    LogError("{}.{} on '{}' failed: {}", b.Type().name, hook, b.Name(), what);
}

void Behaviour::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    RefreshLive();
}

void Behaviour::RefreshLive() {
    SceneObject& o = Owner();
    if (o.underConstruction || destroyRequested) return;
    // A hook may destroy this behaviour at once (a singleton's later copy does): nothing of it
    // may be touched after that.
    const Handle self = GetHandle();
    if (o.activeInHierarchy && !created) {
        // Set before the hook runs, so that a SetEnabled call inside OnCreate, which comes back
        // here, cannot run it twice.
        created = true;
        CallGuarded(*this, "OnCreate", [this] { OnCreate(); });
        if (!Object::IsAlive(self)) return;
    }
    // Worked out after OnCreate, so that a change of state made in that hook counts.
    const bool want = o.activeInHierarchy && enabled && !destroyRequested;
    Scene& scene = o.GetScene();
    if (want && !live) {
        live = true;
        scene.Register(*this);
        CallGuarded(*this, "OnEnable", [this] { OnEnable(); });
        if (!Object::IsAlive(self)) return;
        // OnEnable may have disabled the behaviour again, so live is tested once more; the two
        // start flags keep it from being queued twice.
        if (live && !started && !startQueued) {
            startQueued = true;
            scene.QueueStart(*this);
        }
    } else if (!want && live) {
        live = false;
        scene.Unregister(*this);
        CallGuarded(*this, "OnDisable", [this] { OnDisable(); });
    }
}

RoutineHandle Behaviour::StartRoutine(Coroutine routine) {
    if (!Owner().ActiveInHierarchy() || destroyRequested) {
        LogWarning("{} on '{}' cannot start a routine while its object is inactive", Type().name, Name());
        return {};
    }
    return Owner().GetScene().Routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) { Owner().GetScene().Routines().Stop(handle); }

void Behaviour::StopAllRoutines() { Owner().GetScene().Routines().StopAll(*this); }

void Behaviour::ScheduleCall(DelayedMethod call, float seconds, MethodKeyBytes key) {
    // The deadline is absolute game time: 2 seconds asked for at time 10 is stored as 12.
    Owner().GetScene().ScheduleCall({this, GetHandle(), call, Time::time + seconds, key, false});
}

void Behaviour::CancelCallsLater() { Owner().GetScene().CancelCalls(*this, nullptr); }

void Behaviour::CancelCalls(const MethodKeyBytes& key) { Owner().GetScene().CancelCalls(*this, &key); }

bool Behaviour::HasCallsLater() const { return Owner().GetScene().HasCalls(*this); }

}  // namespace bf
