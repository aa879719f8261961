#pragma once
// Loads scenes by name at the end of the frame. The data module provides the loader and the list
// of scenes that exist; a name is only ever looked up in that list, never used as a path.
#include <functional>
#include <string>
#include <vector>

namespace bf {

class Scene;

class SceneManager {
public:
    using Loader = std::function<bool(Scene& scene, const std::string& name)>;
    using Catalogue = std::function<std::vector<std::string>()>;

    static void SetLoader(Loader loader);
    static void SetCatalogue(Catalogue catalogue);

    static bool SceneExists(const std::string& name);
    // Asks for a load at the end of this frame; an unknown name is refused with an error.
    static bool LoadScene(const std::string& name);
    static const std::string& ActiveSceneName();
    static bool HasPendingLoad();
    static std::string TakePendingLoad();
    // Fills an empty scene through the loader.
    static bool Populate(Scene& scene, const std::string& name);
    static void Reset();
};

}  // namespace bf
