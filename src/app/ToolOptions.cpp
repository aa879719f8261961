/*
 * Turns the scenery tool's argv into a ToolOptions, or prints why it cannot. cxxopts splits the
 * line into options and plain words; the checks here then require exactly three words, a known
 * command and a material that looks like an asset reference. The result and exitCode belong
 * together: the code counts only when nothing is returned.
 */
#include "app/ToolOptions.h"

#include <cxxopts.hpp>

#include <cstdio>

namespace bf {

namespace {

// The usage line, the help text and the unknown-command message spell these names out too, so a
// new command has to be added in all of them.
constexpr const char* kCommands[] = {"spawn-trees", "reduce-trees", "combine", "collect"};

constexpr const char* kHelpTail = R"(
Commands (OBJECT carries the behaviour the command uses; its fields are set in the scene):
  spawn-trees   TreeSpawner: clears the trees around OBJECT, then scatters trees from its
                treeTemplates within radius, at least minDistanceBetweenTrees apart, as its children
  reduce-trees  TreeSpawner: removes one in reduceTreeFrequency of the scene's trees, at random
  combine       MeshCombiner: bakes every mesh below OBJECT into one mesh, written to
                assets/models/combined/<fileName>.gltf, and draws it with --material
  collect       ChildCollector: moves the objects whose names start with startsWith under OBJECT

SCENE is a scene name from assets/scenes ("Sandbox") or a path to a .scene.json file; OBJECT is
an object's name or its path from a root ("Level/Forest"). The scene is written back only when
the command succeeds (through a temporary file); what did not change keeps its text.
Exit status: 0 done (or nothing to do), 1 the scene, the object or the command failed, 2 a wrong
command line.

Example:
  bowfront-tool spawn-trees Sandbox Forest --seed 7 --dry-run
)";

}  // namespace

std::optional<ToolOptions> ParseToolOptions(int argc, char** argv, int& exitCode) {
    cxxopts::Options options("bowfront-tool", "Bowfront's level designer's command: dresses and tidies scene files.");
    options.custom_help("spawn-trees|reduce-trees|combine|collect SCENE OBJECT [options]");
    // The usage text above already names the three words, so cxxopts' own placeholder for them is
    // blanked.
    options.positional_help("");
    // Declared before the options because the default of --material is taken from it.
    ToolOptions o;
    options.add_options()
        ("seed", "random seed for spawn-trees and reduce-trees (same seed, same result)",
         cxxopts::value<uint32_t>()->default_value("1"))
        ("dry-run", "print what would change and write nothing")
        ("material", "material of the combined mesh", cxxopts::value<std::string>()->default_value(o.material))
        ("h,help", "print this help")
        ("words", "", cxxopts::value<std::vector<std::string>>());
    options.parse_positional({"words"});
    // Set to failure in advance, so that each early return below reports a wrong line unless it
    // says otherwise, as --help does.
    exitCode = 2;
    try {
        const cxxopts::ParseResult r = options.parse(argc, argv);
        // Asked before the words are counted, so that --help works on its own.
        if (r.count("help")) {
            std::printf("%s%s", options.help({""}).c_str(), kHelpTail);
            exitCode = 0;
            return std::nullopt;
        }
        // With no plain words the option holds no value to convert, so its count is checked first.
        const std::vector<std::string> words = r.count("words") ? r["words"].as<std::vector<std::string>>()
                                                                : std::vector<std::string>{};
        if (words.size() != 3) {
            std::fprintf(stderr, "bowfront-tool: expected a command, a scene and an object (got %zu word%s); see --help\n",
                         words.size(), words.size() == 1 ? "" : "s");
            return std::nullopt;
        }
        o.command = words[0];
        if (std::find(std::begin(kCommands), std::end(kCommands), o.command) == std::end(kCommands)) {
            std::fprintf(stderr, "bowfront-tool: unknown command '%s' (spawn-trees, reduce-trees, combine, collect)\n",
                         o.command.c_str());
            return std::nullopt;
        }
        o.scene = words[1];
        o.object = words[2];
        o.seed = r["seed"].as<uint32_t>();
        o.dryRun = r.count("dry-run") > 0;
        o.material = r["material"].as<std::string>();
        // rfind from position 0 is a prefix test: "@materials/scenery" gives 0,
        // "materials/scenery" gives npos. It applies to all commands, not just combine.
        if (o.material.rfind("@", 0) != 0) {
            std::fprintf(stderr, "bowfront-tool: --material takes an asset reference such as @materials/scenery\n");
            return std::nullopt;
        }
    } catch (const cxxopts::exceptions::exception& e) {
        std::fprintf(stderr, "bowfront-tool: %s; see --help\n", e.what());
        return std::nullopt;
    }
    exitCode = 0;
    return o;
}

}  // namespace bf
