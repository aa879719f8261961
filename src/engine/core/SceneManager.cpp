/*
 * Holds a requested scene name until someone takes it, and passes scenes to a loader supplied from
 * outside. LoadScene checks and stores the name, TakePendingLoad hands it over, and Populate fills
 * the scene. The catalogue must be set before LoadScene, which otherwise refuses every name, and
 * the loader before Populate.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace bf {
namespace {
struct State {
    SceneManager::Loader loader;
    SceneManager::Catalogue catalogue;
    std::string pending;
    bool hasPending = false;
};
// Built on first use, so setters may be called during static initialisation.
State& S() {
    static State state;
    return state;
}
}  // namespace

void SceneManager::SetLoader(Loader loader) { S().loader = std::move(loader); }
void SceneManager::SetCatalogue(Catalogue catalogue) { S().catalogue = std::move(catalogue); }

bool SceneManager::SceneExists(const std::string& name) {
    if (!S().catalogue) return false;
    const auto names = S().catalogue();
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool SceneManager::LoadScene(const std::string& name) {
    if (!SceneExists(name)) {
        LogError("there is no scene named '{}'", name);
        return false;
    }
    // A later request before the name is taken replaces the earlier one.
    S().pending = name;
    S().hasPending = true;
    return true;
}

const std::string& SceneManager::ActiveSceneName() {
    static const std::string none;
    Scene* s = Scene::Active();
    return s ? s->Name() : none;
}

bool SceneManager::HasPendingLoad() { return S().hasPending; }

// The name is moved out, so ask HasPendingLoad first.
std::string SceneManager::TakePendingLoad() {
    S().hasPending = false;
    return std::move(S().pending);
}

bool SceneManager::Populate(Scene& scene, const std::string& name) {
    if (!S().loader) {
        LogError("no scene loader is set; cannot load '{}'", name);
        return false;
    }
    return S().loader(scene, name);
}

// Loader and catalogue stay set.
void SceneManager::Reset() {
    S().hasPending = false;
    S().pending.clear();
}

}  // namespace bf
