#include <gtest/gtest.h>

#include "DataTestTypes.h"
#include "World.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/Instantiate.h"
#include "engine/data/JsonFile.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/Scenes.h"

namespace bf::test {
namespace {

class NodesInData : public DataTest {};

struct RigParts {
    TestNodeWatcher* watcher;
    SceneObject* shin;
    SceneObject* head;
    SceneObject* helmet;
};

RigParts PartsOf(SceneObject& root) {
    Transform* shin = root.GetTransform().Find("Hips/LeftShin");
    Transform* head = root.GetTransform().Find("Hips/Spine/Head");
    Transform* helmet = root.GetTransform().Find("Hips/Spine/Head/Helmet");
    EXPECT_TRUE(shin && head && helmet);
    return {root.GetComponent<TestNodeWatcher>(), shin ? &shin->Owner() : nullptr, head ? &head->Owner() : nullptr,
            helmet ? &helmet->Owner() : nullptr};
}

TEST_F(NodesInData, EachInstanceGetsItsOwnNodePartsBeforeAnyHook) {
    World world;
    const Template* rigged = Assets::Load<Template>("@templates/rigged");
    ASSERT_NE(rigged, nullptr);
    SceneObject* a = Instantiate(*rigged, world.GetScene());
    SceneObject* b = Instantiate(*rigged, world.GetScene(), Vector3(0, 0, 3), Euler(0, 180, 0));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(world.Log().Errors(), std::vector<std::string>{});

    const RigParts pa = PartsOf(*a), pb = PartsOf(*b);
    for (const RigParts& p : {pa, pb}) {
        ASSERT_TRUE(p.watcher && p.shin && p.head && p.helmet);
        EXPECT_TRUE(p.watcher->headSetAtCreate);
        EXPECT_TRUE(p.watcher->helmetSetAtCreate);
        EXPECT_EQ(p.watcher->partsAtCreate, 3);  // shin, head, helmet
        EXPECT_EQ(p.watcher->head.Get(), p.head->GetComponent<TestPart>());
        EXPECT_EQ(p.watcher->helmet.Get(), p.helmet);
        EXPECT_EQ(p.shin->GetComponent<TestPart>()->weight, 3);
        EXPECT_EQ(p.shin->Layer(), ProjectSettings::NameToLayer("Zombie"));
        EXPECT_TRUE(p.helmet->GetComponent<TestHead>()->helmet);
        EXPECT_EQ(p.watcher->GetComponent<TestSkeleton>()->builds, 1);
    }
    EXPECT_NE(pa.head, pb.head);
    EXPECT_NE(pa.helmet, pb.helmet);
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"shin.OnCreate", "shin.OnEnable", "shin.OnCreate", "shin.OnEnable"}));
}

TEST_F(NodesInData, ACloneKeepsItsCopiedNodesAndPointsAtThem) {
    World world;
    SceneObject* a = Instantiate(*Assets::Load<Template>("@templates/rigged"), world.GetScene());
    ASSERT_NE(a, nullptr);
    SceneObject* copy = Instantiate(*a);
    ASSERT_NE(copy, nullptr);
    const RigParts p = PartsOf(*copy);
    ASSERT_TRUE(p.watcher && p.head);
    // One skeleton, not a second one built beside the copied nodes.
    EXPECT_EQ(copy->GetTransform().ChildCount(), 1);
    EXPECT_EQ(p.watcher->head.Get(), p.head->GetComponent<TestPart>());
    EXPECT_TRUE(p.watcher->headSetAtCreate);
    EXPECT_EQ(p.watcher->partsAtCreate, 3);
}

TEST_F(NodesInData, ASceneAddsToTheNodesOfATemplateInstanceAndReachesThem) {
    World world;
    ASSERT_TRUE(Scenes::Load(world.GetScene(), "Rigged"));
    EXPECT_EQ(world.Log().Errors(), std::vector<std::string>{});
    SceneObject* zombie = world.GetScene().Find("Rigged");
    SceneObject* archer = world.GetScene().Find("Archer");
    ASSERT_TRUE(zombie && archer);
    Transform* spawn = zombie->GetTransform().Find("Hips/RightShin/Spawn Point");
    ASSERT_NE(spawn, nullptr);
    auto* walker = archer->GetComponent<TestWalker>();
    EXPECT_EQ(walker->target.Get(), &spawn->Owner());
    EXPECT_TRUE(walker->targetSetAtCreate);
    EXPECT_EQ(walker->hips.Get(), zombie->GetTransform().Find("Hips"));
    EXPECT_EQ(walker->head.Get(), spawn->Parent()->Owner().GetComponent<TestPart>());
    EXPECT_EQ(walker->head->weight, 4);
    ASSERT_EQ(walker->parts.size(), 2u);
    EXPECT_TRUE(walker->parts[0] && static_cast<TestHead*>(walker->parts[0].Get())->helmet);
    EXPECT_EQ(walker->parts[1].Get(), walker->head.Get());
}

struct BadNode {
    const char* what;
    const char* text;
    std::string error;
};

TEST_F(NodesInData, APathNamingNoNodeIsAnErrorNamingFileObjectAndPath) {
    const std::string file = "scenes/BadNode.scene.json";
    const std::string skeleton = R"({"type": "TestSkeleton", "bones": ["Hips", "Hips/Spine"]})";
    const std::string nodes = R"({"objects": [{"name": "Zed", "components": [)" + skeleton +
                              R"(], "nodes": [{"path": "Hips/Spien", "components": [{"type": "TestPart"}]}]}]})";
    const std::string ref = R"({"objects": [{"name": "Zed", "id": "z", "components": [)" + skeleton +
                            R"(, {"type": "TestNodeWatcher", "helmet": "#z@Hips/Spine/Head"}]}]})";
    const std::string refType = R"({"objects": [{"name": "Zed", "id": "z", "components": [)" + skeleton +
                                R"(, {"type": "TestNodeWatcher", "head": "#z@Hips/Spine/TestPart"}]}]})";
    const std::string instance = R"({"objects": [{"template": "@templates/rigged",
                                      "nodes": [{"path": "Hips/Spine/Head/Hat"}]}]})";
    const std::string noPath = R"({"objects": [{"name": "Zed", "nodes": [{"id": "x"}]}]})";
    const BadNode cases[] = {
        {"nodes entry", nodes.c_str(), file + ": /objects/0/nodes/0/path: object 'Zed' has no node 'Hips/Spien'"},
        {"reference", ref.c_str(),
         file + ": /objects/0/components/1/helmet: '#z@Hips/Spine/Head': object 'Zed' has no node 'Hips/Spine/Head'"},
        {"component of a node", refType.c_str(),
         file + ": /objects/0/components/1/head: '#z@Hips/Spine/TestPart': object 'Spine' has no TestPart"},
        {"template instance", instance.c_str(),
         file + ": /objects/0/nodes/0/path: object 'Rigged' has no node 'Hips/Spine/Head/Hat'"},
        {"no path", noPath.c_str(),
         file + ": /objects/0/nodes/0/path: a node needs the \"path\" of a node below 'Zed'"},
    };
    for (const BadNode& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        std::string error;
        auto json = ParseJson(c.text, file, error);
        ASSERT_TRUE(json) << error;
        SceneBuilder builder(world.GetScene());
        builder.AddSceneFile(*json, file);
        builder.Finish();
        EXPECT_EQ(world.Log().Errors(), std::vector<std::string>{c.error});
    }
}

}  // namespace
}  // namespace bf::test
