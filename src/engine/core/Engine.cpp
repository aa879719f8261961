#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace bf {
namespace {
Engine* current = nullptr;
constexpr int kMaxFixedStepsPerFrame = 10;
}  // namespace

Engine::Engine() {
    current = this;
    Time::Reset();
    SceneManager::Reset();
    scene = std::make_unique<Scene>("Empty");
    Scene::SetActive(scene.get());
}

Engine::~Engine() {
    if (scene) {
        for (auto& s : systems) s->SceneUnloading(*scene);
        scene->DestroyAll();
    }
    scene.reset();
    systems.clear();
    Scene::SetActive(nullptr);
    if (current == this) current = nullptr;
}

Engine* Engine::Current() { return current; }

void Engine::ReplaceScene(std::unique_ptr<Scene> next) {
    scene->MoveKeptObjectsTo(*next);
    for (auto& s : systems) s->SceneUnloading(*scene);
    scene->DestroyAll();
    scene = std::move(next);
    Scene::SetActive(scene.get());
    for (auto& s : systems) s->SceneCreated(*scene);
    fixedAccumulator = 0;
}

Scene& Engine::NewEmptyScene(const std::string& name) {
    ReplaceScene(std::make_unique<Scene>(name));
    return *scene;
}

bool Engine::LoadSceneNow(const std::string& name) {
    if (!SceneManager::SceneExists(name)) {
        LogError("there is no scene named '{}'", name);
        return false;
    }
    ReplaceScene(std::make_unique<Scene>(name));
    return SceneManager::Populate(*scene, name);
}

void Engine::SetPaused(bool value) {
    if (paused == value) return;
    paused = value;
    scene->BroadcastPause(value);
}

// One frame, in this order:
//  1. input is sampled
//  2. OnStart of behaviours that have not started
//  3. fixed steps (none while the time scale is 0): FixedStep, one physics step, contact callbacks
//  4. Update
//  5. routines waiting for the next frame or for time resume; delayed calls run
//  6. animators evaluate (animation events)
//  7. AfterUpdate
//  8. visibility
//  9. rendering
// 10. routines waiting for the end of the frame resume
// 11. deferred destruction, then a requested scene load
void Engine::Frame(float unscaledDeltaTime) {
    unscaledDeltaTime = std::max(0.0f, unscaledDeltaTime);
    ++Time::frameCount;
    Time::unscaledDeltaTime = unscaledDeltaTime;
    Time::unscaledTime += unscaledDeltaTime;
    Time::deltaTime = std::min(unscaledDeltaTime, Time::maximumDeltaTime) * std::max(0.0f, Time::timeScale);
    Time::time += Time::deltaTime;
    Time::smoothDeltaTime =
        Time::frameCount == 1 ? Time::deltaTime : Time::smoothDeltaTime + (Time::deltaTime - Time::smoothDeltaTime) * 0.2f;

    for (auto& s : systems) s->SampleInput();
    scene->RunStarts();

    fixedAccumulator += Time::deltaTime;
    const float frameDelta = Time::deltaTime;
    int steps = 0;
    const double fixed = Time::fixedDeltaTime;
    while (fixed > 0 && fixedAccumulator + 1e-7 >= fixed) {
        fixedAccumulator -= fixed;
        if (++steps > kMaxFixedStepsPerFrame) {
            fixedAccumulator = 0;  // too far behind: drop the backlog rather than spiral
            break;
        }
        Time::inFixedStep = true;
        Time::deltaTime = Time::fixedDeltaTime;
        scene->RunFixedStep();
        for (auto& s : systems) s->PhysicsStep(*scene, Time::fixedDeltaTime);
        Time::inFixedStep = false;
        Time::deltaTime = frameDelta;
    }

    scene->RunUpdate();
    scene->Routines().ResumeFrame();
    scene->RunDelayedCalls();
    for (auto& s : systems) s->Animate(*scene, Time::deltaTime);
    scene->RunAfterUpdate();
    for (auto& s : systems) s->UpdateVisibility(*scene);
    for (auto& s : systems) s->Render(*scene);
    scene->Routines().ResumeEndOfFrame();
    for (auto& s : systems) s->FrameEnd(*scene);

    scene->FlushDestroyed();
    if (SceneManager::HasPendingLoad()) {
        const std::string name = SceneManager::TakePendingLoad();
        ReplaceScene(std::make_unique<Scene>(name));
        SceneManager::Populate(*scene, name);
    }
}

}  // namespace bf
