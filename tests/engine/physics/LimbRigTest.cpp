// A limb rig declared on the bones of the generated zombie: what each limb builds, and the rig
// switched to a ragdoll and back to the animation.
#include <gtest/gtest.h>

#include <filesystem>

#include "World.h"
#include "engine/animation/Animator.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/LimbRig.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace bf {
namespace {

// A sphere head, a thick box shin, legs, and the torso in two pieces (the chest has no limb, so
// the head hangs from the spine); a helmet with a collider of its own on the head.
const char* const kRig = R"({
  "name": "Zombie", "layer": "Zombie",
  "components": [{"type": "ModelInstance", "model": "@models/zombie"},
                 {"type": "Animator", "controller": "@animators/crowd_walk"},
                 {"type": "LimbRig"}],
  "nodes": [
    {"path": "Hips/LeftUpperLeg/LeftLowerLeg",
     "components": [{"type": "Limb", "part": "LeftLeg", "shape": "Box", "towards": "LeftFoot",
                     "size": [0.18, 0.18, 0.4], "mass": 5, "layer": "Corpse"}]},
    {"path": "Hips", "components": [{"type": "Limb", "towards": "Spine", "mass": 10, "layer": "Corpse"}]},
    {"path": "Hips/Spine", "components": [{"type": "Limb", "towards": "Neck", "mass": 15, "swing": 20, "layer": "Corpse"}]},
    {"path": "Hips/Spine/Chest/Neck/Head",
     "components": [{"type": "Limb", "part": "Head", "shape": "Sphere", "radius": 0.13, "length": 0.2, "mass": 5,
                     "swing": 40, "twist": 30, "layer": "Corpse"}],
     "children": [{"name": "Helmet", "layer": "Corpse", "components": [{"type": "SphereCollider", "radius": 0.15}]}]},
    {"path": "Hips/LeftUpperLeg",
     "components": [{"type": "Limb", "part": "LeftLeg", "towards": "LeftLowerLeg", "mass": 6, "layer": "Corpse"}]},
    {"path": "Hips/RightUpperLeg",
     "components": [{"type": "Limb", "part": "RightLeg", "towards": "RightLowerLeg", "radius": 0.1, "mass": 6,
                     "layer": "Corpse"}]}
  ]})";

bool ZombieGenerated() {
    return std::filesystem::exists(std::filesystem::path(BF_GENERATED_DIR) / "models/zombie.gltf");
}

class LimbRigTest : public ::testing::Test {
protected:
    LimbRigTest() : world(Options()) {}
    static test::World::Options Options() {
        test::World::Options o;
        o.installSystems = true;
        o.frameTime = 0.02f;
        return o;
    }
    void SetUp() override {
        if (!ZombieGenerated()) GTEST_SKIP() << "this build has no generated zombie";
        SceneObject& ground = world.Create("Ground");
        ground.SetLayer(LayerMask::NameToLayer("Ground"));
        auto& box = ground.AddComponent<BoxCollider>();
        box.SetSize({20, 1, 20});
        box.SetCenter({0, -0.5f, 0});
        zombie = Instantiate(rigTemplate, world.GetScene());
        ASSERT_NE(zombie, nullptr);
        rig = zombie->GetComponent<LimbRig>();
        ASSERT_NE(rig, nullptr);
    }
    Limb* At(std::string_view path) {
        Transform* t = zombie->GetTransform().Find(path);
        return t ? t->Owner().GetComponent<Limb>() : nullptr;
    }

    test::World world;
    Template rigTemplate{"zombie", "templates/zombie.template.json", nlohmann::json::parse(kRig)};
    SceneObject* zombie = nullptr;
    LimbRig* rig = nullptr;
};

TEST_F(LimbRigTest, EachLimbBuildsItsDeclaredShapeBodyAndJoint) {
    EXPECT_EQ(world.Log().Errors(), std::vector<std::string>{});
    ASSERT_EQ(rig->LimbCount(), 6);
    EXPECT_EQ(rig->Root(), At("Hips"));
    EXPECT_EQ(rig->Root()->Joint(), nullptr);

    Limb* head = rig->Find(LimbPart::Head);
    ASSERT_EQ(head, At("Hips/Spine/Chest/Neck/Head"));
    auto* sphere = dynamic_cast<SphereCollider*>(head->Shape());
    ASSERT_NE(sphere, nullptr);
    EXPECT_FLOAT_EQ(sphere->Radius(), 0.13f);
    EXPECT_FLOAT_EQ(head->Body()->Mass(), 5);
    ASSERT_NE(head->Joint(), nullptr);
    EXPECT_EQ(head->Joint()->connectedBody.Get(), At("Hips/Spine")->Body());
    EXPECT_FLOAT_EQ(head->Joint()->twistLimit, 30);

    // Declared before the limbs above it, the shin still hangs from the thigh.
    Limb* shin = At("Hips/LeftUpperLeg/LeftLowerLeg");
    ASSERT_NE(shin, nullptr);
    ASSERT_NE(dynamic_cast<BoxCollider*>(shin->Shape()), nullptr);
    ASSERT_NE(shin->Joint(), nullptr);
    EXPECT_EQ(shin->Joint()->connectedBody.Get(), At("Hips/LeftUpperLeg")->Body());
    auto* thigh = dynamic_cast<CapsuleCollider*>(At("Hips/RightUpperLeg")->Shape());
    ASSERT_NE(thigh, nullptr);
    EXPECT_FLOAT_EQ(thigh->Radius(), 0.1f);

    // Hits map to body parts, the helmet's collider to the head it sits on.
    EXPECT_EQ(rig->LimbOf(*shin->Shape())->part, LimbPart::LeftLeg);
    auto* helmet = zombie->GetTransform().Find("Hips/Spine/Chest/Neck/Head/Helmet")->Owner().GetComponent<Collider>();
    ASSERT_NE(helmet, nullptr);
    EXPECT_EQ(rig->LimbOf(*helmet), head);
    for (Limb* limb : rig->Limbs()) {
        EXPECT_TRUE(limb->Body()->IsKinematic());
        EXPECT_EQ(limb->Owner().Layer(), LayerMask::NameToLayer("Corpse"));
    }
}

TEST_F(LimbRigTest, SimulatedItFallsAndSwitchedBackItFollowsTheAnimationFromWhereItLay) {
    auto* animator = zombie->GetComponent<Animator>();
    Transform& hips = rig->Root()->GetTransform();
    world.Step(30);
    const float standing = hips.Position().y;
    ASSERT_GT(standing, 0.7f);

    animator->SetEnabled(false);
    rig->SetSimulated(true);
    EXPECT_TRUE(rig->Simulated());
    world.Step(150);
    const Vector3 lying = hips.Position();
    const Quaternion lyingTurn = hips.Rotation();
    EXPECT_LT(lying.y, 0.4f);
    EXPECT_GT(lying.y, 0.0f);  // on the ground, not through it

    rig->SetSimulated(false);
    world.Step(5);
    // Kinematic again, it stays as it lay until something moves the bones.
    EXPECT_LT(glm::length(hips.Position() - lying), 1e-4f);
    EXPECT_TRUE(QuatEquals(hips.Rotation(), lyingTurn));
    for (Limb* limb : rig->Limbs()) EXPECT_TRUE(limb->Body()->IsKinematic());

    animator->SetEnabled(true);
    world.Step(10);
    EXPECT_GT(hips.Position().y, standing - 0.1f);
    // The bodies went with the bones: a ray down through the standing hips meets a limb there.
    const Vector3 above = hips.Position() + Vector3(0, 1, 0);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(above, Vector3(0, -1, 0), hit, 3, LayerMask::GetMask({"Corpse"})));
    EXPECT_NE(rig->LimbOf(*hit.collider), nullptr);
    EXPECT_GT(hit.point.y, standing - 0.2f);
}

}  // namespace
}  // namespace bf
