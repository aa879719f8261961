/*
 * Schedules one delayed Action per use in OnTakeFromPool and drops it in OnDisable.
 */
#include "game/core/Timer.h"

#include "engine/data/TypeRegistry.h"
#include "game/core/PoolManager.h"

namespace bf {

void Timer::OnStart() {
    // An object placed in the scene is not handed out by the pool, so its countdown is started
    // here.
    if (notCreatedFromPoolManager) OnTakeFromPool();
}

void Timer::OnTakeFromPool() {
    if (!OnReset.Empty()) OnReset.Invoke();
    CallLater(&Timer::Action, delay);
}

void Timer::OnDisable() {
    // Returned early: it must never fire for the use that ended.
    CancelCallsLater();
}

void Timer::Action() {
    if (!OnTimeLeft.Empty()) OnTimeLeft.Invoke();
}

void Timer::ReturnToPool() {
    // Does nothing for a scene-placed object, which did not come from the pool, so the same
    // binding works for both.
    if (!notCreatedFromPoolManager) PoolManager::Erase(&Owner());
}

void Timer::Describe(TypeBuilder<Timer>& t) {
    t.Field("notCreatedFromPoolManager", &Timer::notCreatedFromPoolManager)
        .Field("delay", &Timer::delay)
        .Field("OnTimeLeft", &Timer::OnTimeLeft)
        .Field("OnReset", &Timer::OnReset)
        .Method("OnTakeFromPool", &Timer::OnTakeFromPool)
        .Method("ReturnToPool", &Timer::ReturnToPool);
}

}  // namespace bf
