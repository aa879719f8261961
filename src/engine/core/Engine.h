#pragma once
// The frame loop, the same in the window, off-screen and headless.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Scene.h"

namespace bf {

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    // Systems run in the order they were added; the engine owns them.
    template <class T>
    T& AddSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systems.push_back(std::move(system));
        ref.SceneCreated(*scene);
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    Scene& ActiveScene() { return *scene; }
    // Replaces the scene at once (tests, the app's first scene): old objects are torn down first.
    bool LoadSceneNow(const std::string& name);
    // An empty scene of that name (tests that build objects in code).
    Scene& NewEmptyScene(const std::string& name);

    // Runs one frame of `unscaledDeltaTime` seconds of real time.
    void Frame(float unscaledDeltaTime);

    void SetPaused(bool paused);
    bool Paused() const { return paused; }
    void RequestQuit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }

private:
    void ReplaceScene(std::unique_ptr<Scene> next);

    std::unique_ptr<Scene> scene;
    std::vector<std::unique_ptr<EngineSystem>> systems;
    double fixedAccumulator = 0;
    bool paused = false;
    bool quitRequested = false;
};

}  // namespace bf
