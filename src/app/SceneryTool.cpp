/*
 * Runs one scenery command on one scene file from the command line. The file is read into a
 * SceneDocument and built as a live scene; the command changes the live objects and, where needed,
 * adds entries to the document; the document is then written out as text and saved only if that
 * text differs. The helpers report trouble by throwing Failure, which RunSceneryTool alone
 * catches, so a command that fails never reaches the save.
 */
#include "app/SceneryTool.h"

#include <cstdio>
#include <filesystem>
#include <map>

#include "app/LineDiff.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/SceneDocument.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/setup/EngineSetup.h"
#include "game/GameTypes.h"
#include "game/scenery/ChildCollector.h"
#include "game/scenery/MeshCombiner.h"
#include "game/scenery/TreeRandomizer.h"
#include "game/scenery/TreeSpawner.h"

namespace bf {

namespace {

// One run's failure: printed, and the scene file left as it was.
struct Failure {
    std::string message;
};

// Walks up the parents and puts each name in front, giving for example "Level/Forest/Oak".
std::string PathOf(const SceneObject& o) {
    std::string path = o.Name();
    for (const Transform* p = o.GetTransform().Parent(); p; p = p->Parent()) path = p->Owner().Name() + "/" + path;
    return path;
}

std::filesystem::path SceneFile(const std::string& scene) {
    // A slash or a ".json" ending means a path on disk; anything else is looked up as a scene name
    // in the assets.
    if (scene.find('/') != std::string::npos || scene.ends_with(".json")) {
        if (!std::filesystem::is_regular_file(scene)) throw Failure{"no scene file '" + scene + "'"};
        return scene;
    }
    std::string error;
    std::optional<AssetFile> file = Assets::Resolve(scene, AssetKind{"scenes", {".scene.json"}}, error);
    if (!file) throw Failure{"no scene named '" + scene + "' in " + (Assets::Root() / "scenes").string()};
    return file->path;
}

// By its path from a root, or by the end of that path ("Forest", "Level/Forest").
SceneObject& FindObject(Scene& scene, const std::string& path) {
    // All matches are gathered before deciding, so that an ambiguous name can be answered with the
    // full paths. The slash in the test keeps "Forest" from matching "DarkForest".
    std::vector<SceneObject*> found;
    scene.ForEachObject([&](SceneObject& o) {
        const std::string full = PathOf(o);
        if (full == path || full.ends_with("/" + path)) found.push_back(&o);
    });
    if (found.empty()) throw Failure{"the scene has no object '" + path + "'"};
    if (found.size() > 1) {
        std::string all;
        for (SceneObject* o : found) all += "\n  " + PathOf(*o);
        throw Failure{"'" + path + "' names " + std::to_string(found.size()) + " objects; give one's path:" + all};
    }
    return *found[0];
}

// Turns a missing component into a Failure naming the object, so callers can use the result
// without a null check.
template <class T>
T& Need(SceneObject& o, const char* type) {
    T* t = o.GetComponent<T>();
    if (!t) throw Failure{"'" + PathOf(o) + "' has no " + type};
    return *t;
}

std::string TemplateRef(const Template& t) {
    std::string file = t.File();
    // "trees/Oak.template.json" becomes "@trees/Oak"; a file name with another ending is kept
    // whole.
    if (file.ends_with(".template.json")) file.resize(file.size() - std::string(".template.json").size());
    return "@" + file;
}

// Counts every TreeRandomizer in the whole scene, not just those below the target.
size_t TreeCount(Scene& scene) {
    std::vector<TreeRandomizer*> trees;
    scene.FindAll(trees);
    return trees.size();
}

std::string SpawnTrees(SceneObject& target, SceneDocument& doc) {
    auto& spawner = Need<TreeSpawner>(target, "TreeSpawner");
    // Taken before the spawner runs, since the number of cleared trees is worked out from it.
    const size_t before = TreeCount(target.GetScene());
    std::string problem;
    std::vector<TreeSpawner::PlacedTree> placed = spawner.SpawnTrees(&problem);
    if (!problem.empty()) throw Failure{problem};
    // A map, so the kinds are reported in alphabetical order.
    std::map<std::string, int> kinds;
    for (const TreeSpawner::PlacedTree& t : placed) {
        // The document keeps a new tree as a reference to its template.
        doc.AddInstance(*t.tree, TemplateRef(*t.from));
        ++kinds[t.from->Name()];
    }
    // Solved from after = before - cleared + placed: 10 trees before, 6 placed and 6 after mean 10
    // cleared. This holds as long as each placed tree carries one TreeRandomizer.
    const size_t cleared = before + placed.size() - TreeCount(target.GetScene());
    std::string out = "cleared " + std::to_string(cleared) + " trees, placed " + std::to_string(placed.size()) + " (";
    for (auto it = kinds.begin(); it != kinds.end(); ++it)
        out += (it == kinds.begin() ? "" : ", ") + it->first + " " + std::to_string(it->second);
    return out + ")";
}

// Removes trees from the live scene only; unlike SpawnTrees it has no entries to add to the
// document.
std::string ReduceTrees(SceneObject& target) {
    auto& spawner = Need<TreeSpawner>(target, "TreeSpawner");
    const size_t before = TreeCount(target.GetScene());
    std::string problem;
    const int removed = spawner.ReduceTrees(&problem);
    if (!problem.empty()) throw Failure{problem};
    return "removed " + std::to_string(removed) + " of " + std::to_string(before) + " trees";
}

std::string Combine(SceneObject& target, SceneDocument& doc, const ToolOptions& o) {
    auto& combiner = Need<MeshCombiner>(target, "MeshCombiner");
    // The name becomes both a file name and part of an asset reference, so it must be checked
    // before either is built.
    if (!combiner.HasValidFileName())
        throw Failure{"the MeshCombiner's fileName '" + combiner.fileName +
                      "' must be a plain name of letters, digits, '_' and '-'"};
    // The new components are stored in the target's entry in the scene file, so the target must
    // have one.
    if (!doc.Writes(target)) throw Failure{"'" + PathOf(target) + "' is made by a template, not by the scene file"};
    const std::vector<MeshFilter*> filters = combiner.DrawnFilters();
    if (filters.empty()) throw Failure{"nothing below '" + PathOf(target) + "' draws a mesh"};
    // A template's inner objects are made again on every load: their meshes cannot go.
    for (MeshFilter* f : filters)
        if (!doc.Writes(f->Owner()))
            throw Failure{"'" + PathOf(f->Owner()) + "' is an inner part of a template instance; combine its " +
                          "template's own meshes or place the parts in the scene"};

    std::shared_ptr<Mesh> mesh = combiner.Combine(nullptr);
    auto* filter = combiner.GetComponent<MeshFilter>();
    auto* renderer = combiner.GetComponent<MeshRenderer>();
    // Used twice: read into the live renderer, then stored in the document.
    OrderedJson rendererEntry = {{"type", "MeshRenderer"}, {"material", o.material}};
    ReadContext ctx("--material");
    const TypeRecord* record = TypeRegistry::Get().RecordOf(*renderer);
    // Doubles as the check of --material: a bad one throws here, before the document or any file
    // is touched. The dump and parse turn the ordered JSON into the plain kind passed to
    // ReadFields.
    if (!record || !TypeRegistry::Get().ReadFields(*record, renderer, nlohmann::json::parse(rendererEntry.dump()), ctx, {"type"}))
        throw Failure{"cannot use the material '" + o.material + "'"};
    // Must name the same file as the one written below: "forest" gives "@models/combined/forest"
    // here and models/combined/forest.gltf there.
    doc.AddComponent(*filter, {{"type", "MeshFilter"}, {"mesh", "@models/combined/" + combiner.fileName}});
    doc.AddComponent(*renderer, std::move(rendererEntry));

    const std::filesystem::path folder = Assets::Root() / "models" / "combined";
    std::string out = "combined " + std::to_string(filters.size()) + " meshes (" + std::to_string(mesh->VertexCount()) +
                      " vertices, " + std::to_string(mesh->indices.size() / 3) + " triangles) into " +
                      (folder / (combiner.fileName + ".gltf")).string();
    // The mesh file is written before the caller saves the scene, so if writing fails the saved
    // scene does not refer to a mesh that was never made.
    if (!o.dryRun) {
        std::string error;
        if (!combiner.CreateFile(folder, error)) throw Failure{error};
    }
    return out;
}

std::string Collect(SceneObject& target, SceneDocument& doc) {
    auto& collector = Need<ChildCollector>(target, "ChildCollector");
    if (!doc.Writes(target)) throw Failure{"'" + PathOf(target) + "' is made by a template, not by the scene file"};
    std::vector<std::string> names;
    // The objects are already moved in the live scene when they are checked. That is harmless to
    // the file, as a Failure ends the run before the save.
    for (SceneObject* o : collector.Collect()) {
        if (!doc.Writes(*o))
            throw Failure{"'" + o->Name() + "' is an inner part of a template instance and cannot be moved in the scene file"};
        names.push_back(o->Name());
    }
    std::string out = "moved " + std::to_string(names.size()) + " objects under '" + PathOf(target) + "'";
    // Gives "moved 2 objects under 'Level/Trees': Oak, Pine"; with nothing moved there is no
    // colon.
    for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : ": ") + names[i];
    return out;
}

}  // namespace

int RunSceneryTool(const ToolOptions& o) {
    // Keeps informational log lines out of the tool's own report; warnings and errors still show.
    SetConsoleLogLevel(LogLevel::Warning);
    try {
        ProjectSettings::EnsureLoaded();
        TypeRegistry& registry = TypeRegistry::Get();
        RegisterEngineTypes(registry);
        RegisterGameTypes(registry);
        Engine engine;
        if (!InstallEngineSystems(engine, EngineSetup{})) throw Failure{"the engine could not start"};
        Scene& scene = engine.NewEmptyScene("bowfront-tool");

        const std::filesystem::path file = SceneFile(o.scene);
        const std::string shown = file.filename().string();
        SceneDocument doc;
        std::string error;
        if (!doc.Read(file, shown, error)) throw Failure{error};
        // Starts right before the build, so errors logged during the engine's start do not count
        // against the scene.
        LogCapture capture;
        // Errors may be returned, logged or both. The message gives the larger of the two counts,
        // not their sum, so that one error is not counted twice.
        const int loadErrors = doc.Build(scene);
        if (loadErrors > 0 || !capture.Errors().empty())
            throw Failure{shown + " has " + std::to_string(std::max<size_t>(size_t(loadErrors), capture.Errors().size())) +
                          " load error(s), shown above; it is left as it was"};
        // Load hooks may draw random numbers: the seed governs the operation alone.
        Random::InitState(o.seed);

        // Looked up only after the whole scene is built, since the path may name an object that
        // comes from a template.
        SceneObject& target = FindObject(scene, o.object);
        std::string done;
        // Any command other than the first three runs Collect.
        if (o.command == "spawn-trees") done = SpawnTrees(target, doc);
        else if (o.command == "reduce-trees") done = ReduceTrees(target);
        else if (o.command == "combine") done = Combine(target, doc, o);
        else done = Collect(target, doc);

        const std::string text = doc.Write();
        std::printf("%s: %s%s\n", shown.c_str(), done.c_str(), o.dryRun ? " (dry run: nothing written)" : "");
        // With equal text the scene file is not touched, though a combine without --dry-run has
        // already written its mesh file by now.
        if (text == doc.OriginalText()) {
            std::printf("%s: no change\n", shown.c_str());
            return 0;
        }
        // Shows the line changes that a real run would save, and leaves before the save.
        if (o.dryRun) {
            std::printf("%s", LineDiff(doc.OriginalText(), text).c_str());
            return 0;
        }
        if (!doc.Save(file, error)) throw Failure{error};
        std::printf("%s: written\n", file.string().c_str());
        return 0;
    } catch (const Failure& f) {
        // Only Failure is handled here; any other exception passes on to the caller.
        std::fprintf(stderr, "bowfront-tool %s: %s\n", o.command.c_str(), f.message.c_str());
        return 1;
    }
}

}  // namespace bf
