// Files a careless level designer or a hostile user could hand the loaders: each one is refused
// with the usual message (file, place, field) and the game goes on.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "DataTestTypes.h"
#include "World.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/JsonFile.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Scenes.h"

namespace bf::test {
namespace {

const std::string kScene = "scenes/Bad.scene.json";

// {"children": [{"children": [... levels deep ...]}]}
std::string NestedChildren(int levels) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
        close += "]}";
    }
    return open + close;
}

// A chain of templates, each holding the next as its child.
std::map<std::string, std::string> TemplateChain(int length) {
    std::map<std::string, std::string> files;
    for (int i = 0; i < length; ++i)
        files["templates/t" + std::to_string(i) + ".template.json"] =
            R"({"children": [{"template": "@templates/t)" + std::to_string(i + 1) + R"("}]})";
    files["templates/t" + std::to_string(length) + ".template.json"] = R"({"name": "End"})";
    files[kScene] = R"({"objects": [{"template": "@templates/t0"}]})";
    return files;
}

struct HostileCase {
    const char* what;
    std::map<std::string, std::string> files;  // relative to the assets root; kScene is loaded
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    bool sceneLoads;
};

std::vector<HostileCase> Cases() {
    const std::string deepValue = std::string(2000, '[') + std::string(2000, ']');
    return {
        {"number beyond a double in a scene",
         {{kScene, "{\"objects\": [\n  {\"name\": \"A\", \"transform\": {\"position\": [0, 1e400, 0]}}]}"}},
         {kScene + ":2:47: number out of range: 1e400; the scene is left empty"},
         {},
         false},
        {"negative number beyond a double in a template",
         {{kScene, R"({"objects": [{"template": "@templates/big"}]})"},
          {"templates/big.template.json", R"({"transform": {"scale": [1, -1e400, 1]}})"}},
         {"templates/big.template.json:1:29: number out of range: -1e400",
          kScene + ": /objects/0/template: cannot load templates/big.template.json"},
         {},
         true},
        {"an abstract component type",
         {{kScene, R"({"objects": [{"name": "A", "components": [{"type": "Behaviour"}, {"type": "TestMarker"}]}]})"}},
         {kScene + ": /objects/0/components/0/type: Behaviour is not a component type of its own and cannot be "
                   "added to an object"},
         {},
         true},
        {"a data asset type as a component",
         {{kScene, R"({"objects": [{"name": "A", "components": [{"type": "TestSound"}]}]})"}},
         {kScene + ": /objects/0/components/0/type: unknown component type 'TestSound'"},
         {},
         true},
        {"children nested too deep",
         {{kScene, R"({"objects": [)" + NestedChildren(300) + "]}"}},
         {kScene + ": /objects/0" + [] {
              std::string p;
              for (int i = 0; i < 256; ++i) p += "/children/0";
              return p;
          }() + ": objects are nested deeper than 256 levels"},
         {},
         true},
        {"templates nested too deep through each other", TemplateChain(300),
         {"templates/t256.template.json: objects are nested deeper than 256 levels"},
         {},
         true},
        {"a template holding itself",
         {{kScene, R"({"objects": [{"template": "@templates/loop"}]})"},
          {"templates/loop.template.json", R"({"name": "Loop", "children": [{"template": "@templates/loop"}]})"}},
         {"templates/loop.template.json: /children/0/template: template 'loop' contains itself"},
         {},
         true},
        {"templates holding each other",
         {{kScene, R"({"objects": [{"template": "@templates/a"}]})"},
          {"templates/a.template.json", R"({"children": [{"template": "@templates/b"}]})"},
          {"templates/b.template.json", R"({"children": [{"template": "@templates/a"}]})"}},
         {"templates/b.template.json: /children/0/template: template 'a' contains itself"},
         {},
         true},
        {"values nested too deep",
         {{kScene, R"({"objects": [{"name": "A", "components": [{"type": "TestWalker", "stats": )" + deepValue + "}]}]}"}},
         {kScene + ":1:1094: values are nested deeper than 1024 levels; the scene is left empty"},
         {},
         false},
        {"a key given twice",
         {{kScene, R"({"objects": [{"name": "A", "components": [{"type": "TestWalker", "maxHealth": 3, "maxHealth": 4}]}]})"}},
         {},
         {kScene + ": /objects/0/components/0: the key 'maxHealth' is given twice in one object; the last one counts"},
         true},
    };
}

std::vector<std::string> Warnings(const LogCapture& log) {
    std::vector<std::string> out;
    for (const LogRecord& r : log.Records())
        if (r.level == LogLevel::Warning) out.push_back(r.message);
    return out;
}

class HostileData : public DataTest {};

TEST_F(HostileData, EachBadFileIsRefusedWithItsPlace) {
    for (const HostileCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        TempDir root;
        for (const auto& [path, text] : c.files) {
            std::filesystem::create_directories((root.Path() / path).parent_path());
            std::ofstream(root.Path() / path) << text;
        }
        Assets::SetRoot(root.Path());
        World world;
        EXPECT_EQ(Scenes::Load(world.GetScene(), "Bad"), c.sceneLoads);
        EXPECT_EQ(world.Log().Errors(), c.errors);
        EXPECT_EQ(Warnings(world.Log()), c.warnings);
        world.Step();
    }
}

TEST_F(HostileData, LastOfTwiceGivenKeysCounts) {
    std::string error;
    auto json = ParseJson(R"({"a": 1, "b": {"c": 2, "c": 3}, "a": 5})", "twice.json", error);
    ASSERT_TRUE(json) << error;
    EXPECT_EQ(*json, nlohmann::json::parse(R"({"a": 5, "b": {"c": 3}})"));
}

TEST_F(HostileData, ProjectSettingsWithAnOverflowKeepTheDefaults) {
    TempDir root;
    std::ofstream(root.Path() / "project.json") << R"({"physics": {"gravity": [0, -1e999, 0]}})";
    LogCapture log;
    EXPECT_FALSE(ProjectSettings::Load(root.Path() / "project.json"));
    EXPECT_EQ(log.Errors(),
              std::vector<std::string>{"project.json:1:29: number out of range: -1e999; using the built-in project settings"});
    EXPECT_EQ(ProjectSettings::Gravity(), Vector3(0, -9.81f, 0));
    ProjectSettings::Load(AssetsDir() / "project.json");
}

TEST_F(HostileData, AnActionListCallingItselfStopsWithOneError) {
    TempDir root;
    std::filesystem::create_directories(root.Path() / "scenes");
    std::ofstream(root.Path() / kScene) << R"({"objects": [{"name": "A", "id": "a", "components": [
        {"type": "TestWalker", "onDeath": [{"target": "#a", "call": "TestWalker.Count"},
                                           {"target": "#a", "call": "TestWalker.Die"}]}]}]})";
    Assets::SetRoot(root.Path());
    World world;
    ASSERT_TRUE(Scenes::Load(world.GetScene(), "Bad"));
    auto* walker = world.GetScene().Find("A")->GetComponent<TestWalker>();
    walker->Die();
    EXPECT_EQ(walker->count, ActionList::kMaxInvokeDepth);
    EXPECT_EQ(world.Log().Errors(),
              std::vector<std::string>{"actions call each other more than 16 deep (the innermost list starts with "
                                       "TestWalker.Count); stopped there"});
    // The next chain is told again.
    walker->Die();
    EXPECT_EQ(world.Log().Errors().size(), 2u);
}

}  // namespace
}  // namespace bf::test
