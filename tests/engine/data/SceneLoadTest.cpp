/*
 * Loads scene data into a live scene and checks the objects, fields and references that come out.
 * The Nested scene covers plain objects and a template instance with overrides, while the last
 * test passes inline JSON straight to the builder. One rule runs through the tests: fields,
 * overrides and references are in place before OnCreate, and the test components record what they
 * saw there. References inside a template or a copied object must lead to parts of that instance,
 * not to the source.
 */
#include <gtest/gtest.h>

#include "DataTestTypes.h"
#include "World.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/Instantiate.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/Scenes.h"

namespace bf::test {
namespace {

class SceneLoad : public DataTest {};

// The path starts below the object, as in "Hips/Bow", and leaves out the object's own name. The
// result is null when nothing is there.
Transform* Child(SceneObject& o, std::string_view path) { return o.GetTransform().Find(path); }

TEST_F(SceneLoad, BuildsNestedObjectsWithEveryKindOfField) {
    World world;
    ASSERT_TRUE(Scenes::Load(world.GetScene(), "Nested"));
    // The log is checked besides the result, so an entry that was reported and skipped cannot go
    // unnoticed.
    EXPECT_EQ(world.Log().Errors(), std::vector<std::string>{});

    SceneObject* player = world.GetScene().Find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Tag(), "Player");
    EXPECT_EQ(player->Layer(), 8);
    EXPECT_EQ(player->GetTransform().LocalPosition(), Vector3(0, 1, 2));
    // The file gives Euler angles that are converted to a quaternion, so the comparison goes
    // through a helper and not through ==.
    EXPECT_TRUE(QuatEquals(player->GetTransform().LocalRotation(), Euler(0, 90, 0)));
    EXPECT_EQ(player->GetTransform().LocalScale(), Vector3(2, 2, 2));
    EXPECT_EQ(player->GetComponent<TestMarker>()->value, 7);

    Transform* hips = Child(*player, "Hips");
    ASSERT_NE(hips, nullptr);
    // A child has its own layer: Hips is on 3 while its parent is on 8.
    EXPECT_EQ(hips->Owner().Layer(), 3);
    Transform* bow = Child(*player, "Hips/Bow");
    ASSERT_NE(bow, nullptr);
    // An inactive object is still found by its path.
    EXPECT_FALSE(bow->Owner().ActiveSelf());
    std::vector<TestMarker*> markers;
    bow->Owner().GetComponents(markers);
    // One object can hold two components of the same type. The walker's second reference, checked
    // below, must pick the later one.
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_FALSE(markers[1]->Enabled());

    auto* walker = world.GetScene().Find("Walker")->GetComponent<TestWalker>();
    ASSERT_NE(walker, nullptr);
    EXPECT_FLOAT_EQ(walker->maxHealth, 25.5f);
    EXPECT_EQ(walker->count, 3);
    EXPECT_EQ(walker->label, "boss");
    EXPECT_EQ(walker->mood, Mood::Angry);
    EXPECT_EQ(walker->target.Get(), player);
    // This and the next reference lead to the same object, one to its TestHead and the other to
    // its Transform.
    EXPECT_EQ(walker->head.Get(), hips->Owner().GetComponent<TestHead>());
    EXPECT_EQ(walker->hips.Get(), hips);
    EXPECT_EQ(walker->second.Get(), markers[1]);
    ASSERT_EQ(walker->parts.size(), 3u);
    EXPECT_EQ(walker->parts[0].Get(), hips->Owner().GetComponent<TestPart>());  // first TestPart: the plain one
    EXPECT_EQ(walker->parts[1].Get(), hips->Owner().GetComponent<TestHead>());
    // An empty entry keeps its place as null, so the list still has three elements.
    EXPECT_EQ(walker->parts[2].Get(), nullptr);
    EXPECT_EQ(walker->stats.level, 3);
    EXPECT_FLOAT_EQ(walker->stats.speed, 2);  // not given: keeps its default
    EXPECT_EQ(walker->stats.owner.Get(), player);
    ASSERT_EQ(walker->history.size(), 2u);
    EXPECT_EQ(walker->history[0].level, 4);
    EXPECT_FLOAT_EQ(walker->history[1].speed, 5);
    EXPECT_EQ(walker->offset, Vector3(1, 2, 3));
    EXPECT_TRUE(QuatEquals(walker->turn, Euler(0, 90, 0)));
    // Colour channels are read as bytes: 128 becomes 128 / 255, about 0.502, and not 0.5.
    EXPECT_EQ(walker->tint, (Color{1, 128 / 255.0f, 0, 1}));
    EXPECT_FLOAT_EQ(walker->falloff.Evaluate(1), 0);
    // Loading the same name again must give the very asset the field holds.
    EXPECT_EQ(walker->sound, Assets::Load<TestSound>("thud"));
    ASSERT_NE(walker->note, nullptr);
    EXPECT_EQ(walker->note->body, "hello there\n");
    EXPECT_EQ(walker->spawn, Assets::Load<Template>("zombie"));
    EXPECT_TRUE(walker->Kinematic());
    EXPECT_EQ(walker->kinematicSets, 1);  // the setter ran
    // Every field and reference was in place before OnCreate.
    EXPECT_TRUE(walker->targetSetAtCreate);
    EXPECT_FLOAT_EQ(walker->healthAtCreate, 25.5f);
}

TEST_F(SceneLoad, TemplateInstanceTakesOverrides) {
    World world;
    ASSERT_TRUE(Scenes::Load(world.GetScene(), "Nested"));
    SceneObject* zombie = world.GetScene().Find("Zombie A");
    ASSERT_NE(zombie, nullptr);
    EXPECT_EQ(zombie->Layer(), 9);
    EXPECT_EQ(zombie->GetTransform().LocalPosition(), Vector3(5, 0, 0));
    auto* walker = zombie->GetComponent<TestWalker>();
    ASSERT_NE(walker, nullptr);
    EXPECT_FLOAT_EQ(walker->maxHealth, 99);       // overridden
    EXPECT_EQ(walker->label, "zombie");           // from the template
    EXPECT_FLOAT_EQ(walker->healthAtCreate, 99);  // overrides are in before OnCreate
    // "#player" in the override is the scene's player; "#head" in the template is the instance's head.
    EXPECT_EQ(walker->target.Get(), world.GetScene().Find("Player"));
    Transform* head = zombie->GetTransform().Find("Head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(walker->head.Get(), head->Owner().GetComponent<TestPart>());
    // A reference from inside the template also reaches a deeper part of this instance, the Jaw
    // below its Head.
    EXPECT_EQ(walker->parts[1].Get(), head->Find("Jaw")->Owner().GetComponent<TestHead>());
    // A component the template lacks is added, and extra children go under the root.
    EXPECT_NE(zombie->GetComponent<Probe>(), nullptr);
    ASSERT_NE(zombie->GetTransform().Find("Hat"), nullptr);
    // The exact list shows that each hook ran once, and OnCreate before OnEnable.
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"added.OnCreate", "added.OnEnable"}));
}

TEST_F(SceneLoad, ObjectsWithATransformTypeAreCreatedWithIt) {
    World world;
    std::string error;
    // TestRect is a kind of Transform but stands among the components, after the TestWalker that
    // refers to it. The object must still be created with it, and the reference must resolve
    // although its target comes later in the list.
    auto json = ParseJson(R"({"objects": [{"name": "Panel", "id": "p", "transform": {"position": [1, 2, 0]},
        "components": [{"type": "TestWalker", "hips": "#p/TestRect"}, {"type": "TestRect", "width": 30}],
        "children": [{"name": "Label"}]}]})",
                          "inline.scene.json", error);
    ASSERT_TRUE(json) << error;
    SceneBuilder builder(world.GetScene());
    // AddSceneFile comes first and Finish completes the build; neither the log nor the objects are
    // examined before both have run.
    builder.AddSceneFile(*json, "inline.scene.json");
    builder.Finish();
    EXPECT_EQ(world.Log().Errors(), std::vector<std::string>{});
    SceneObject* panel = world.GetScene().Find("Panel");
    ASSERT_NE(panel, nullptr);
    // The cast gives null if the object was created with a plain Transform.
    auto* rect = dynamic_cast<TestRect*>(&panel->GetTransform());
    ASSERT_NE(rect, nullptr);
    EXPECT_FLOAT_EQ(rect->width, 30);
    // The position comes from the "transform" block and the width from the component entry, yet
    // both end up in the one TestRect.
    EXPECT_EQ(rect->LocalPosition(), Vector3(1, 2, 0));
    EXPECT_EQ(panel->GetComponent<TestWalker>()->hips.Get(), rect);
    // The child must hang under the TestRect itself, which is the panel's only transform.
    EXPECT_EQ(rect->Find("Label")->Parent(), rect);

    SceneObject* copy = Instantiate(*panel);
    auto* copyRect = dynamic_cast<TestRect*>(&copy->GetTransform());
    ASSERT_NE(copyRect, nullptr);
    EXPECT_FLOAT_EQ(copyRect->width, 30);
    // The reference pointed inside the copied object, so it must move to the copy's own transform
    // and not stay on the original's.
    EXPECT_EQ(copy->GetComponent<TestWalker>()->hips.Get(), copyRect);
}

}  // namespace
}  // namespace bf::test
