// libFuzzer target for the scene and template loader: any bytes, read as a scene file (an object
// with "objects") or as a template (any other object), must load or be refused with logged
// errors, never a crash, a hang or undefined behaviour. The objects are built with the game's own
// types and templates, their creation hooks run, and the scene is thrown away.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/JsonFile.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/Scenes.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/platform/SettingsStore.h"
#include "engine/setup/EngineSetup.h"
#include "game/GameTypes.h"

namespace {

bf::Engine* engine = nullptr;                // lives for the whole run
std::unique_ptr<bf::Template> shape;  // the input read as a template, while its objects live

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bf::Assets::SetRoot(BF_ASSETS_DIR);
    bf::ProjectSettings::EnsureLoaded();
    bf::TypeRegistry& registry = bf::TypeRegistry::Get();
    bf::RegisterEngineTypes(registry);
    bf::RegisterGameTypes(registry);
    bf::Scenes::Install();
    // Behaviours that keep progress write to a store in memory, never to the player's folder.
    bf::SettingsStore::Open(":memory:");
    engine = new bf::Engine();
    bf::EngineSetup setup;
    setup.mode = bf::RunMode::Headless;
    if (!bf::InstallEngineSystems(*engine, setup)) return 1;
    engine->NewEmptyScene("Fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The last input's objects go first, then the template they were built from.
    engine->NewEmptyScene("Fuzz");
    shape.reset();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<nlohmann::json> document = bf::ParseJson(text, "fuzz.scene.json", error);
    if (!document || !document->is_object()) return 0;
    bf::SceneBuilder builder(engine->ActiveScene());
    if (document->contains("objects")) {
        builder.AddSceneFile(*document, "fuzz.scene.json");
    } else {
        shape = std::make_unique<bf::Template>("fuzz", "fuzz.template.json", std::move(*document));
        builder.AddTemplate(*shape, nullptr);
    }
    builder.Finish();
    return 0;
}
