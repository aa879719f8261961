// A model instance built from data: its bones are there, with what the file adds to them, before
// any hook of the tree runs; added in code it still builds them when created.
#include <gtest/gtest.h>

#include <filesystem>

#include "World.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Model.h"
#include "engine/animation/ModelInstance.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace bf {
namespace {

// Counts, when created, the head's helmet below its object.
class HelmetCheck : public Behaviour {
public:
    bool helmetAtCreate = false;
    void OnCreate() override {
        helmetAtCreate = GetTransform().Find("Hips/Spine/Chest/Neck/Head/Helmet") != nullptr;
    }
};

bool ZombieGenerated() {
    return std::filesystem::exists(std::filesystem::path(BF_GENERATED_DIR) / "models/zombie.gltf");
}

class ModelInstanceData : public ::testing::Test {
protected:
    ModelInstanceData() {
        RegisterAnimationTypes(TypeRegistry::Get());
        TypeRegistry::Get().Component<HelmetCheck>("HelmetCheck");
    }
    test::World world;
};

TEST_F(ModelInstanceData, BonesAndWhatTheTemplateAddsExistBeforeAnyHook) {
    if (!ZombieGenerated()) GTEST_SKIP() << "this build has no generated zombie";
    const Template zombie("zombie", "templates/zombie.template.json", nlohmann::json::parse(R"({
        "name": "Zombie",
        "components": [{"type": "ModelInstance", "model": "@models/zombie"}, {"type": "HelmetCheck"}],
        "nodes": [{"path": "Hips/Spine/Chest/Neck/Head", "children": [{"name": "Helmet"}]}]})"));
    SceneObject* a = Instantiate(zombie, world.GetScene());
    SceneObject* b = Instantiate(zombie, world.GetScene());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(world.Log().Errors(), std::vector<std::string>{});
    for (SceneObject* z : {a, b}) {
        EXPECT_TRUE(z->GetComponent<HelmetCheck>()->helmetAtCreate);
        // The model's root is the instance itself: one Hips, straight below it.
        EXPECT_NE(z->GetTransform().Find("Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot"), nullptr);
        std::vector<SkinnedMeshRenderer*> skins;
        z->FindAllInChildren(skins);
        ASSERT_FALSE(skins.empty());
        EXPECT_TRUE(skins[0]->bones.front()->GetTransform().IsChildOf(z->GetTransform()));
    }
    EXPECT_NE(a->GetTransform().Find("Hips"), b->GetTransform().Find("Hips"));
}

TEST_F(ModelInstanceData, AddedInCodeItBuildsItsBonesOnceWhenCreated) {
    if (!ZombieGenerated()) GTEST_SKIP() << "this build has no generated zombie";
    SceneObject& late = world.Create("Late");
    late.SetActive(false);
    late.AddComponent<ModelInstance>().model = Assets::Load<Model>("@models/zombie");
    EXPECT_EQ(late.GetTransform().ChildCount(), 0);
    late.SetActive(true);
    ASSERT_NE(late.GetTransform().Find("Hips/Spine"), nullptr);
    SceneObject* copy = Instantiate(late);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTransform().ChildCount(), late.GetTransform().ChildCount());
}

}  // namespace
}  // namespace bf
