#pragma once
// The scenes that exist (assets/scenes/**.scene.json, by file name without ".scene.json") and
// their loading into a Scene. A name is only looked up in that list, never used as a path.
#include <string>
#include <vector>

namespace bf {

class Scene;

class Scenes {
public:
    // Gives SceneManager the catalogue and the loader.
    static void Install();
    static std::vector<std::string> Catalogue();
    // Builds the named scene's objects into scene. A file that cannot be read or parsed loads
    // nothing and returns false; other errors are logged and the rest of the scene loads.
    static bool Load(Scene& scene, const std::string& name);
};

}  // namespace bf
