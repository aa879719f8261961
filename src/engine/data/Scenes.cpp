/*
 * Gives SceneManager the list of scene names and a loader that turns a listed name into a file,
 * reads its JSON and has SceneBuilder fill the Scene.
 */
#include "engine/data/Scenes.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Assets.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneBuilder.h"

namespace bf {
namespace {
const AssetKind kSceneKind{"scenes", {".scene.json"}};
}

void Scenes::Install() {
    SceneManager::SetCatalogue([] { return Catalogue(); });
    SceneManager::SetLoader([](Scene& scene, const std::string& name) { return Load(scene, name); });
}

std::vector<std::string> Scenes::Catalogue() {
    return Assets::Names(kSceneKind);
}

// Each failure before building returns false with the scene untouched. Once building starts the
// result is true, even if some objects or fields had errors.
bool Scenes::Load(Scene& scene, const std::string& name) {
    const std::vector<std::string> names = Catalogue();
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        LogError("there is no scene named '{}'", name);
        return false;
    }
    std::string error;
    std::optional<AssetFile> file = Assets::Resolve(name, kSceneKind, error);
    if (!file) {
        LogError("{}", error);
        return false;
    }
    std::optional<nlohmann::json> document = ReadJsonFile(file->path, file->relative, error);
    if (!document) {
        LogError("{}; the scene is left empty", error);
        return false;
    }
    // The builder keeps pointers into document until Finish has set the fields, so document must
    // outlive that call.
    SceneBuilder builder(scene);
    builder.AddSceneFile(*document, file->relative);
    builder.Finish();
    return true;
}

}  // namespace bf
