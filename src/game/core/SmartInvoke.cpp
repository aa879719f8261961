#include "game/core/SmartInvoke.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace bf {

SmartInvoke* SmartInvoke::Instance() { return instance.Get(); }

SmartInvoke* SmartInvoke::FindOrCreate() {
    if (SmartInvoke* live = instance.Get(); live && !live->IsDestroyRequested()) return live;
    Scene* scene = Scene::Active();
    if (!scene) return nullptr;
    // While the dying scene's instance is gone, calls from its teardown are dropped.
    if (destroyed && destroyedInScene == scene->Serial()) return nullptr;
    SmartInvoke* found = scene->FindFirst<SmartInvoke>();
    if (!found) {
        // A scene that schedules calls without placing the behaviour gets one on first use.
        found = &scene->CreateObject("SmartInvoke").AddComponent<SmartInvoke>();
    }
    instance = found;
    return found;
}

void SmartInvoke::OnCreate() {
    destroyed = false;
    // Records for the calls of a busy moment (a zombie's attack sound each), made with the scene
    // rather than in the middle of a fight.
    constexpr size_t kRoom = 64;
    delegates.reserve(kRoom);
    clock.reserve(kRoom);
    spare.reserve(kRoom);
    while (spare.size() < kRoom / 2) spare.push_back(std::make_unique<Info>());
}

void SmartInvoke::OnDestroy() {
    if (instance.Get() == this || !instance) {
        destroyed = true;
        destroyedInScene = Owner().GetScene().Serial();
    }
    clock.clear();
    delegates.clear();
    spare.clear();
}

void SmartInvoke::Invoke(Action action, float time, const std::string& tag, bool scaledTime) {
    SmartInvoke* self = FindOrCreate();
    if (!self) return;
    std::unique_ptr<Info> info;
    if (self->spare.empty()) {
        info = std::make_unique<Info>();
    } else {
        info = std::move(self->spare.back());
        self->spare.pop_back();
    }
    info->key = tag;
    info->action = std::move(action);
    info->time = time;
    info->scaled = scaledTime;
    info->onClock = true;
    self->clock.push_back(info.get());
    self->delegates.push_back(std::move(info));
}

void SmartInvoke::CancelInvoke(const std::string& tag) {
    SmartInvoke* self = FindOrCreate();
    if (!self) return;
    for (auto& d : self->delegates)
        if (d->key == tag) d->onClock = false;
}

bool SmartInvoke::ResumeInvoke(const std::string& target) {
    SmartInvoke* self = FindOrCreate();
    if (!self) return false;
    std::vector<Info*> matching;
    for (auto& d : self->delegates)
        if (d->key == target) matching.push_back(d.get());
    bool ran = false;
    for (Info* d : matching) {
        d->onClock = false;
        Action action = std::move(d->action);
        d->action = nullptr;
        if (action) {
            ran = true;
            Run(action);
        }
    }
    return ran;
}

void SmartInvoke::WhenTrue(MyPredicate p, Action a) {
    if (!p || !a) return;
    SmartInvoke* self = FindOrCreate();
    if (!self) return;
    self->StartRoutine(self->WaitFor(std::move(p), std::move(a)));
}

Coroutine SmartInvoke::WaitFor(MyPredicate p, Action a) {
    while (!p()) co_await NextFrame{};
    Run(a);
}

void SmartInvoke::Run(Action& action) {
    try {
        action();
    } catch (const std::exception& e) {
        LogError("deferred call failed: {}", e.what());
    }
}

void SmartInvoke::Update() {
    if (clock.empty()) return;
    // Entries scheduled by an action during this pass are first counted in the next pass.
    const size_t count = clock.size();
    for (size_t i = 0; i < count; ++i) {
        Info* d = clock[i];
        if (!d->onClock) continue;
        d->time -= d->scaled ? Time::deltaTime : Time::unscaledDeltaTime;
        if (d->time > 0) continue;
        d->onClock = false;
        Action action = std::move(d->action);
        d->action = nullptr;
        if (action) Run(action);
        if (instance.Get() != this && IsDestroyRequested()) return;
    }
    clock.erase(std::remove_if(clock.begin(), clock.end(), [](Info* d) { return !d->onClock; }), clock.end());
    // Fired entries no longer affect anything (cancelled ones stay resumable); their records are
    // kept for the next calls, so that a steady stream of calls allocates nothing.
    size_t kept = 0;
    for (size_t i = 0; i < delegates.size(); ++i) {
        if (!delegates[i]->onClock && !delegates[i]->action) spare.push_back(std::move(delegates[i]));
        else delegates[kept++] = std::move(delegates[i]);
    }
    delegates.resize(kept);
}

size_t SmartInvoke::PendingCount() const {
    return static_cast<size_t>(std::count_if(clock.begin(), clock.end(), [](Info* d) { return d->onClock; }));
}

}  // namespace bf
