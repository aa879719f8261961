#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "DataTestTypes.h"
#include "World.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/Scenes.h"

namespace bf::test {
namespace {

struct BadScene {
    const char* what;
    const char* text;
    std::vector<std::string> errors;
    float healthAfter;  // A's TestWalker.maxHealth after the load; NaN: nothing loads
};

// Object "A" has a TestWalker (maxHealth 10 by default) and a TestMarker.
std::string WalkerScene(const std::string& fields) {
    return R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "TestWalker")" + fields +
           R"(}, {"type": "TestMarker"}]}]})";
}

const std::string kFile = "scenes/Bad.scene.json";

std::vector<BadScene> Cases() {
    static const std::string unknownField = WalkerScene(R"(, "maxHelth": 3)");
    static const std::string wrongType = WalkerScene(R"(, "maxHealth": "ten")");
    static const std::string dangling = WalkerScene(R"(, "maxHealth": 4, "target": "#nobody")");
    static const std::string missing = WalkerScene(R"(, "sound": "@data/nothing")");
    static const std::string escape = WalkerScene(R"(, "sound": "@../../etc/passwd")");
    static const std::string absolute = WalkerScene(R"(, "note": "@/etc/passwd")");
    static const std::string index = WalkerScene(R"(, "second": "#a/TestMarker[1]")");
    static const std::string noPart = WalkerScene(R"(, "head": "#a")");
    static const std::string objectWithType = WalkerScene(R"(, "target": "#a/TestMarker")");
    static const std::string badEnum = WalkerScene(R"(, "mood": "Sleepy")");
    static const std::string badNumber = WalkerScene(R"(, "mood": 3)");
    static const std::string badVector = WalkerScene(R"(, "offset": [1, 2])");
    return {
        {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         {kFile + ": /objects/0/components/0/type: unknown component type 'Nope'"}, NAN},
        {"unknown field", unknownField.c_str(),
         {kFile + ": /objects/0/components/0/maxHelth: TestWalker has no field 'maxHelth'"}, 10},
        {"wrong value type", wrongType.c_str(),
         {kFile + ": /objects/0/components/0/maxHealth: expected a number, got \"ten\""}, 10},
        {"dangling id", dangling.c_str(),
         {kFile + ": /objects/0/components/0/target: no object with id 'nobody' in this file"}, 4},
        {"malformed JSON", "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
         {kFile + ":2:16: syntax error while parsing object key - unexpected '}'; expected string literal; "
                  "the scene is left empty"},
         NAN},
        {"unknown object key", R"({"objects": [{"nmae": "A"}]})",
         {kFile + ": /objects/0/nmae: an object has no 'nmae'; it has name, id, tag, layer, active, transform, "
                  "components, nodes and children"},
         NAN},
        {"unknown layer", R"({"objects": [{"name": "A", "layer": "Nowhere"}]})",
         {kFile + ": /objects/0/layer: unknown layer 'Nowhere' (layers are named in project.json)"}, NAN},
        {"unknown tag", R"({"objects": [{"name": "A", "tag": "Boss"}]})",
         {kFile + ": /objects/0/tag: unknown tag 'Boss' (tags are listed in project.json)"}, NAN},
        {"id twice", R"({"objects": [{"name": "A", "id": "a"}, {"name": "B", "id": "a"}]})",
         {kFile + ": /objects/1/id: id 'a' is used twice in this file"}, NAN},
        {"missing asset", missing.c_str(),
         {kFile + ": /objects/0/components/0/sound: no TestSound asset '@data/nothing'"}, 10},
        {"path leaving the assets", escape.c_str(),
         {kFile + ": /objects/0/components/0/sound: '@../../etc/passwd' is not a valid asset name: it leaves the "
                  "assets folder"},
         10},
        {"absolute path", absolute.c_str(),
         {kFile + ": /objects/0/components/0/note: '@/etc/passwd' is not a valid asset name: absolute paths are "
                  "not allowed"},
         10},
        {"component index", index.c_str(),
         {kFile + ": /objects/0/components/0/second: '#a/TestMarker[1]': object 'A' has no second TestMarker"}, 10},
        {"no component of the type", noPart.c_str(),
         {kFile + ": /objects/0/components/0/head: '#a': object 'A' has no TestPart"}, 10},
        {"component for an object", objectWithType.c_str(),
         {kFile + ": /objects/0/components/0/target: '#a/TestMarker' names a component, but a SceneObject is "
                  "wanted; write \"#a\""},
         10},
        {"enum name", badEnum.c_str(),
         {kFile + ": /objects/0/components/0/mood: 'Sleepy' is not a Mood (one of Calm, Angry, Hungry)"}, 10},
        {"enum number", badNumber.c_str(), {kFile + ": /objects/0/components/0/mood: 3 is not a value of Mood"}, 10},
        {"vector size", badVector.c_str(),
         {kFile + ": /objects/0/components/0/offset: expected [x, y, z], got an array"}, 10},
    };
}

class LoadErrors : public DataTest {};

TEST_F(LoadErrors, EachBadSceneNamesFilePlaceAndField) {
    for (const BadScene& c : Cases()) {
        SCOPED_TRACE(c.what);
        TempDir root;
        std::filesystem::create_directories(root.Path() / "scenes");
        std::ofstream(root.Path() / kFile) << c.text;
        Assets::SetRoot(root.Path());
        World world;
        const bool loaded = Scenes::Load(world.GetScene(), "Bad");
        EXPECT_EQ(world.Log().Errors(), c.errors);
        if (std::isnan(c.healthAfter)) continue;
        EXPECT_TRUE(loaded);
        SceneObject* a = world.GetScene().Find("A");
        ASSERT_NE(a, nullptr);
        EXPECT_FLOAT_EQ(a->GetComponent<TestWalker>()->maxHealth, c.healthAfter);
    }
}

TEST_F(LoadErrors, BrokenJsonLoadsNothing) {
    TempDir root;
    std::filesystem::create_directories(root.Path() / "scenes");
    std::ofstream(root.Path() / kFile) << R"({"objects": [{"name": "A"}] )";
    Assets::SetRoot(root.Path());
    World world;
    EXPECT_FALSE(Scenes::Load(world.GetScene(), "Bad"));
    EXPECT_EQ(world.GetScene().ObjectCount(), 0u);
    ASSERT_EQ(world.Log().Errors().size(), 1u);
    EXPECT_EQ(world.Log().Errors()[0].rfind(kFile + ":1:29: ", 0), 0u) << world.Log().Errors()[0];
}

}  // namespace
}  // namespace bf::test
