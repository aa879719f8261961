#pragma once
// Assets by name or path: data assets (assets/data/**.json), templates, text, and resources
// whose modules register a loader (models, sounds, sprites, animators, materials...). Every
// asset is loaded once and shared for the whole process; pointers to it never dangle.
//
// Names from data are never used as raw paths: a name resolves only to a file inside one of the
// roots (the assets folder, then the generated folder); "..", absolute paths and anything that
// leaves a root are refused.
//
//   "@data/sounds/headshot" or "@headshot"  a data asset by path or by name (its file name
//                                           without extensions, searched under data/)
//   "@templates/zombies/walker" or "@zombies/walker" or "@walker"   a template
//   "@sounds/headshot"                      a resource of the field's type: sounds/headshot + one
//                                           of the loader's extensions, in either root
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Log.h"

namespace bf {

// Where a kind of resource lives and how its files end.
struct AssetKind {
    std::string folder;                   // "models": bare names are looked for in here (recursively)
    std::vector<std::string> extensions;  // ".gltf", ".glb": tried in this order
};

// The file a loader is given: resolved, checked, existing.
struct AssetFile {
    std::filesystem::path path;  // absolute
    std::string relative;        // as shown in messages: "models/zombie.gltf"
    std::string name;            // "zombie"
};

class Assets {
public:
    // The assets folder; by default $BF_ASSETS, else the build's assets folder.
    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();
    // The folder of generated models, sounds and sprites; by default the build's.
    static void SetGeneratedRoot(const std::filesystem::path& root);
    static const std::filesystem::path& GeneratedRoot();

    // Makes "@<folder>/x" resolvable for fields of type T. The loader returns null (having
    // logged why) when the file is unusable.
    template <class T>
    static void RegisterLoader(AssetKind kind, std::function<std::unique_ptr<T>(const AssetFile&)> load) {
        RegisterLoaderErased(
            typeid(T), std::move(kind),
            [load = std::move(load)](const AssetFile& f) -> void* { return load(f).release(); });
    }

    // The shared T by name or path ("@" prefix optional); null with an error logged when missing.
    template <class T>
    static T* Load(std::string_view name) {
        std::string error;
        T* t = TryLoad<T>(name, error);
        if (!t) LogError("{}", error);
        return t;
    }
    // The same without logging: the reason goes to error.
    template <class T>
    static T* TryLoad(std::string_view name, std::string& error) {
        return static_cast<T*>(LoadErased(typeid(T), name, error));
    }

    // A text asset (language files, ...): by name ("english", searched under lang/ and text/)
    // or by path ("lang/english.xml"). Nothing, with an error logged, when missing.
    static std::optional<std::string> LoadText(std::string_view name);

    // A file of the given kind inside a root, for modules that read files themselves.
    static std::optional<AssetFile> Resolve(std::string_view name, const AssetKind& kind, std::string& error);
    // The names of every asset of a kind (files in its folder, both roots, recursively), sorted.
    static std::vector<std::string> Names(const AssetKind& kind);

    // The name of a loaded asset ("headshot"); null when the pointer is no asset.
    static const std::string* NameOf(const void* asset);

    // Every T loaded so far, in no set order: for putting back the state that assets keep
    // while they are played (a test that starts each run as a fresh program would).
    template <class T>
    static std::vector<T*> Loaded() {
        std::vector<T*> out;
        for (void* p : LoadedErased(typeid(T))) out.push_back(static_cast<T*>(p));
        return out;
    }

    // Type-erased forms behind the templates above.
    static void* LoadErased(std::type_index type, std::string_view name, std::string& error);
    static std::vector<void*> LoadedErased(std::type_index type);
    static void RegisterLoaderErased(std::type_index type, AssetKind kind, std::function<void*(const AssetFile&)> load);
    // Forgets the name indexes after files were added (tests write fixtures at run time).
    static void Rescan();
};

}  // namespace bf
