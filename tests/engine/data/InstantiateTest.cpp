#include <gtest/gtest.h>

#include "DataTestTypes.h"
#include "World.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/Instantiate.h"

namespace bf::test {
namespace {

class InstantiateTemplate : public DataTest {};

struct ZombieParts {
    TestWalker* walker;
    TestPart* head;
    TestMarker* headMarker;
    TestHead* jaw;
};

ZombieParts PartsOf(SceneObject& root) {
    Transform* head = root.GetTransform().Find("Head");
    Transform* jaw = root.GetTransform().Find("Head/Jaw");
    return {root.GetComponent<TestWalker>(), head->Owner().GetComponent<TestPart>(),
            head->Owner().GetComponent<TestMarker>(), jaw->Owner().GetComponent<TestHead>()};
}

TEST_F(InstantiateTemplate, EachInstancePointsAtItsOwnParts) {
    World world;
    const Template* zombie = Assets::Load<Template>("@templates/zombie");
    ASSERT_NE(zombie, nullptr);
    SceneObject* a = Instantiate(*zombie, world.GetScene());
    SceneObject* b = Instantiate(*zombie, world.GetScene(), Vector3(0, 0, 4), Euler(0, 180, 0), &a->GetTransform());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(world.Log().Errors(), std::vector<std::string>{});
    EXPECT_EQ(b->GetTransform().Parent(), &a->GetTransform());
    EXPECT_EQ(b->GetTransform().Position(), Vector3(0, 0, 4));

    const ZombieParts pa = PartsOf(*a), pb = PartsOf(*b);
    for (const ZombieParts& p : {pa, pb}) {
        EXPECT_EQ(p.walker->head.Get(), p.head);
        EXPECT_EQ(p.walker->hips.Get(), &p.head->GetTransform());
        ASSERT_EQ(p.walker->parts.size(), 2u);
        EXPECT_EQ(p.walker->parts[0].Get(), p.head);
        EXPECT_EQ(p.walker->parts[1].Get(), p.jaw);
    }
    EXPECT_NE(pa.head, pb.head);
    // The action list of the second calls the second's head only.
    pb.walker->onDeath.Invoke();
    EXPECT_EQ(pb.headMarker->value, 2);
    EXPECT_EQ(pa.headMarker->value, 0);
}

TEST_F(InstantiateTemplate, TemplateErrorsAreLoggedByTheFirstInstanceOnly) {
    World world;
    const Template* broken = Assets::Load<Template>("broken");
    ASSERT_NE(broken, nullptr);
    SceneObject* first = Instantiate(*broken, world.GetScene());
    SceneObject* second = Instantiate(*broken, world.GetScene());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(world.Log().Errors(),
              std::vector<std::string>{"templates/broken.template.json: /components/0/valeu: TestMarker has no field 'valeu'"});
    EXPECT_NE(second->GetComponent<TestMarker>(), nullptr);
}

class CloneObject : public DataTest {};

TEST_F(CloneObject, CopiesFieldsAndRetargetsInnerReferences) {
    World world;
    SceneObject& outside = world.Create("Outside");
    SceneObject& root = world.Create("Walker");
    root.SetTag("Player");
    root.SetLayer(9);
    root.GetTransform().SetPosition(Vector3(1, 2, 3));
    SceneObject& arm = world.Create("Arm", &root.GetTransform());
    arm.SetActive(false);
    auto& part = arm.AddComponent<TestPart>();
    part.weight = 6;
    auto& marker = arm.AddComponent<TestMarker>();
    auto& w = root.AddComponent<TestWalker>();
    w.maxHealth = 42;
    w.label = "original";
    w.mood = Mood::Hungry;
    w.head = &part;
    w.target = &outside;
    w.hips = &arm.GetTransform();
    w.parts = {Ref<TestPart>(&part), Ref<TestPart>()};
    w.stats.owner = &arm;
    w.SetKinematic(true);
    ASSERT_TRUE(w.onDeath.Add(&arm, "TestMarker.Add", 3));
    int listenerCalls = 0;
    w.onDeath.AddListener([&] { ++listenerCalls; });

    SceneObject* copy = Instantiate(root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(world.Log().Errors(), std::vector<std::string>{});
    EXPECT_EQ(copy->Name(), "Walker");
    EXPECT_EQ(copy->Tag(), "Player");
    EXPECT_EQ(copy->Layer(), 9);
    EXPECT_EQ(copy->GetTransform().Position(), Vector3(1, 2, 3));
    Transform* copyArm = copy->GetTransform().Find("Arm");
    ASSERT_NE(copyArm, nullptr);
    EXPECT_FALSE(copyArm->Owner().ActiveSelf());
    auto* cw = copy->GetComponent<TestWalker>();
    auto* cp = copyArm->Owner().GetComponent<TestPart>();
    auto* cm = copyArm->Owner().GetComponent<TestMarker>();
    ASSERT_TRUE(cw && cp && cm);
    EXPECT_FLOAT_EQ(cp->weight, 6);
    EXPECT_FLOAT_EQ(cw->maxHealth, 42);
    EXPECT_EQ(cw->label, "original");
    EXPECT_EQ(cw->mood, Mood::Hungry);
    EXPECT_EQ(cw->head.Get(), cp);                  // inside the tree: the copy's own part
    EXPECT_EQ(cw->hips.Get(), copyArm);
    EXPECT_EQ(cw->parts[0].Get(), cp);
    EXPECT_EQ(cw->stats.owner.Get(), &copyArm->Owner());
    EXPECT_EQ(cw->target.Get(), &outside);          // outside the tree: kept
    EXPECT_TRUE(cw->Kinematic());
    EXPECT_TRUE(cw->targetSetAtCreate);
    EXPECT_FLOAT_EQ(cw->healthAtCreate, 42);

    // The data action follows the copy; the code listener stays with the original.
    cw->onDeath.Invoke();
    EXPECT_EQ(cm->value, 3);
    EXPECT_EQ(marker.value, 0);
    EXPECT_EQ(listenerCalls, 0);
    EXPECT_EQ(cw->onDeath.ListenerCount(), 0u);
}

}  // namespace
}  // namespace bf::test
