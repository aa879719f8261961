/*
 * Sets up an engine with one scene and steps it by a fixed frame time. With installSystems, the
 * data folder, settings store and types are prepared before the engine systems start.
 */
#include "World.h"

#include "engine/core/Random.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Scenes.h"
#include "engine/data/TypeRegistry.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/SettingsStore.h"
#include "engine/setup/EngineSetup.h"

namespace bf::test {

World::World() : World(Options{}) {}

World::World(Options o) : options(std::move(o)) {
    // Seeded before the engine exists, so random draws during its construction repeat as well.
    Random::InitState(options.seed);
    engine = std::make_unique<Engine>();
    if (options.installSystems) {
        DataFolder::Set(dataDir.Path());
        SettingsStore::Open();
        RegisterEngineTypes(TypeRegistry::Get());
        if (options.registerTypes) options.registerTypes(TypeRegistry::Get());
        Scenes::Install();
        EngineSetup setup;
        setup.mode = options.mode;
        setup.width = options.width;
        setup.height = options.height;
        setup.touch = options.touch;
        systemsReady = InstallEngineSystems(*engine, setup);
        // Tests talk to 127.0.0.1 only: no version check goes out unless a test points it there.
        ProjectSettings::SetValue("/services/versionCheck/url", "");
    }
    // If the systems failed to start, the world still gets an empty scene.
    if (systemsReady && !options.loadScene.empty()) engine->LoadSceneNow(options.loadScene);
    else engine->NewEmptyScene(options.sceneName);
}

World::~World() {
    // The engine goes first, while the settings store is still open.
    engine.reset();
    if (options.installSystems) SettingsStore::Close();
}

void World::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine->Frame(options.frameTime);
}

void World::StepSeconds(double seconds) {
    // The small tolerance keeps a rounding error in the summed time from costing an extra frame.
    const double end = Time::unscaledTime + seconds - 1e-9;
    while (Time::unscaledTime < end) engine->Frame(options.frameTime);
}

}  // namespace bf::test
