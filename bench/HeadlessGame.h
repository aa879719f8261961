#pragma once
// The whole game headless for the load benchmarks: engine and game types, the engine's systems
// and a fresh settings store in a temporary data folder, as a new player's.
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/data/Scenes.h"
#include "engine/data/TypeRegistry.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/SettingsStore.h"
#include "engine/setup/EngineSetup.h"
#include "game/GameTypes.h"

namespace bf::bench {

struct HeadlessGame {
    explicit HeadlessGame(const std::string& name) {
        Random::InitState(1);
        dataDir = std::filesystem::temp_directory_path() / ("bench-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir);
        DataFolder::Set(dataDir);
        SettingsStore::Open();
        RegisterEngineTypes(TypeRegistry::Get());
        RegisterGameTypes(TypeRegistry::Get());
        Scenes::Install();
        InstallEngineSystems(*engine, EngineSetup{});
    }
    ~HeadlessGame() {
        engine.reset();  // progress is saved while the store is still open
        SettingsStore::Close();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    std::filesystem::path dataDir;
};

}  // namespace bf::bench
