#pragma once
// Headless test world: an engine with a fresh scene (or a loaded one), frames stepped with a
// fixed frame time and seed, the log captured, and a fresh data folder.
#include <memory>
#include <string>

#include "TestPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/setup/EngineSetup.h"

namespace bf {
class TypeRegistry;
}

namespace bf::test {

class World {
public:
    struct Options {
        float frameTime = 1.0f / 60.0f;
        uint32_t seed = 1;
        std::string sceneName = "Test";
        // The whole engine headless (input, UI, physics, animation, null renderer and audio),
        // engine types registered and the settings store opened in the fresh data folder.
        bool installSystems = false;
        // With installSystems: headless, or off-screen GL for pictures.
        RunMode mode = RunMode::Headless;
        // Extra types to register (the game's), with installSystems.
        void (*registerTypes)(TypeRegistry&) = nullptr;
        // With installSystems: the screen (the virtual one when headless), and whether the mouse
        // stands in for a finger (--touch).
        int width = 1280;
        int height = 720;
        bool touch = false;
        // Loads this scene from assets/scenes instead of starting empty (needs installSystems).
        std::string loadScene;
    };
    World();
    explicit World(Options options);
    ~World();

    Engine& GetEngine() { return *engine; }
    Scene& GetScene() { return engine->ActiveScene(); }
    SceneObject& Create(std::string name, Transform* parent = nullptr) {
        return GetScene().CreateObject(std::move(name), parent);
    }

    void Step(int frames = 1);
    // Steps until `seconds` of real time have passed.
    void StepSeconds(double seconds);
    float FrameTime() const { return options.frameTime; }

    LogCapture& Log() { return log; }
    // False when the systems asked for could not start (no GL context for an off-screen run).
    bool SystemsReady() const { return systemsReady; }
    const std::filesystem::path& DataDir() const { return dataDir.Path(); }

private:
    Options options;
    LogCapture log;
    TempDir dataDir;
    std::unique_ptr<Engine> engine;
    bool systemsReady = true;
};

}  // namespace bf::test
