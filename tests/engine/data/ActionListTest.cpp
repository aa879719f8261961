/*
 * Loads scenes written inline as JSON whose onDeath events list actions, then fires those events
 * and looks at what the actions changed. An action names a target, a method as Type.Method and at
 * most one argument. References, method names and argument types are checked while the scene
 * loads, so mistakes there appear in the log before anything is invoked. Failures that arise
 * during a call are logged by Invoke instead. The last test reaches the same registered methods by
 * name straight from code.
 */
#include <gtest/gtest.h>

#include "DataTestTypes.h"
#include "World.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneBuilder.h"

namespace bf::test {
namespace {

// Gets the registered test types from DataTest and adds a way to load a scene from a string.
class ActionLists : public DataTest {
protected:
    // Builds the scene text into the world's scene.
    void Build(World& world, std::string_view text) {
        std::string error;
        auto json = ParseJson(text, "inline.scene.json", error);
        // A fatal assertion leaves only this function. After a parse error the calling test goes
        // on with a scene to which nothing was added.
        ASSERT_TRUE(json) << error;
        SceneBuilder builder(world.GetScene());
        builder.AddSceneFile(*json, "inline.scene.json");
        // The scene counts as loaded only after Finish, so tests look up objects and read load
        // errors after Build returns.
        builder.Finish();
    }
};

TEST_F(ActionLists, CallMethodsWithTheirArguments) {
    World world;
    Build(world, R"({"objects": [
        {"name": "Target", "id": "t", "components": [{"type": "TestWalker", "maxHealth": 10}, {"type": "TestMarker"}]},
        {"name": "Door", "id": "door"},
        {"name": "Button", "components": [{"type": "TestWalker", "onDeath": [
            {"target": "#t", "call": "TestWalker.Hit", "arg": 2.5},
            {"target": "#t", "call": "TestWalker.Rename", "arg": "hit"},
            {"target": "#t/TestWalker", "call": "TestWalker.Count"},
            {"target": "#t", "call": "TestWalker.Follow", "arg": "#door"},
            {"target": "#t", "call": "TestMarker.Add", "arg": 4},
            {"target": "#t", "call": "Behaviour.SetEnabled", "arg": false},
            {"target": "#door", "call": "SceneObject.SetActive", "arg": false}
        ]}]}]})");
    // Checked before the event fires, so that a bad reference or argument shows up as a load error
    // and not as a missing effect further down.
    ASSERT_EQ(world.Log().Errors(), std::vector<std::string>{});
    auto* button = world.GetScene().Find("Button")->GetComponent<TestWalker>();
    SceneObject* target = world.GetScene().Find("Target");
    SceneObject* door = world.GetScene().Find("Door");
    int calls = 0;
    // A listener added from code shares the event with the seven actions from the scene; one
    // Invoke has to run both kinds.
    button->onDeath.AddListener([&] { ++calls; });

    button->onDeath.Invoke();
    auto* t = target->GetComponent<TestWalker>();
    // The argument 2.5 reaches Hit as a float: 10 - 2.5 leaves 7.5.
    EXPECT_FLOAT_EQ(t->maxHealth, 7.5f);
    EXPECT_EQ(t->label, "hit");
    EXPECT_EQ(t->count, 1);
    // The argument "#door" was turned from an id into the object itself, so Follow received a
    // reference and not a string.
    EXPECT_EQ(t->target.Get(), door);
    EXPECT_EQ(target->GetComponent<TestMarker>()->value, 4);
    EXPECT_FALSE(t->Enabled());  // SetEnabled is declared on Behaviour, found through the base
    EXPECT_FALSE(door->ActiveSelf());
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionLists, FailingCallsLogTheMethodAndTheRestRuns) {
    World world;
    Build(world, R"({"objects": [
        {"name": "Gone", "id": "gone", "components": [{"type": "TestMarker"}]},
        {"name": "Target", "id": "t", "components": [{"type": "TestWalker"}]},
        {"name": "Button", "components": [{"type": "TestWalker", "onDeath": [
            {"target": "#t", "call": "TestWalker.Explode"},
            {"target": "#gone", "call": "TestMarker.Add", "arg": 1},
            {"target": "#t", "call": "TestWalker.Count"}
        ]}]}]})");
    ASSERT_EQ(world.Log().Errors(), std::vector<std::string>{});
    // The target goes away only after loading, when the action is already bound to it. The action
    // therefore has to notice at call time that its target is gone.
    DestroyNow(world.GetScene().Find("Gone"));
    auto* button = world.GetScene().Find("Button")->GetComponent<TestWalker>();
    button->onDeath.Invoke();
    // The first action throws "boom" and the second has lost its target. Each leaves one line in
    // the log, and the count of 1 below proves that the third still ran.
    EXPECT_EQ(world.Log().Errors(), (std::vector<std::string>{"action TestWalker.Explode on 'Target' failed: boom",
                                                               "action TestMarker.Add: its target is gone"}));
    EXPECT_EQ(world.GetScene().Find("Target")->GetComponent<TestWalker>()->count, 1);
}

TEST_F(ActionLists, BadActionsAreLoadErrors) {
    World world;
    Build(world, R"({"objects": [
        {"name": "T", "id": "t", "components": [{"type": "TestMarker"}]},
        {"name": "Button", "components": [{"type": "TestWalker", "onDeath": [
            {"target": "#t", "call": "TestMarker.Nope"},
            {"target": "#t", "call": "TestWalker.Count"},
            {"target": "#t", "call": "TestMarker.Add", "arg": "two"},
            {"target": "#t", "call": "TestMarker.Add"},
            {"target": "#t", "call": "TestMarker.Add", "arg": 1}
        ]}]}]})");
    // Each message gives the file and the path to the faulty value, with indices counted from 0:
    // /objects/1 is the Button and onDeath/3 its fourth action. A bad argument is reported at
    // /arg, but a missing one at the action itself, since there is no value to point at.
    EXPECT_EQ(world.Log().Errors(),
              (std::vector<std::string>{
                  "inline.scene.json: /objects/1/components/0/onDeath/0/call: TestMarker has no method Nope",
                  "inline.scene.json: /objects/1/components/0/onDeath/1/target: '#t' has no TestWalker",
                  "inline.scene.json: /objects/1/components/0/onDeath/2/arg: expected an integer, got \"two\"",
                  "inline.scene.json: /objects/1/components/0/onDeath/3: TestMarker.Add needs an \"arg\" (int)",
              }));
    // The good one still loads.
    EXPECT_EQ(world.GetScene().Find("Button")->GetComponent<TestWalker>()->onDeath.Actions().size(), 1u);
}

TEST_F(ActionLists, MethodsCanBeCalledByNameFromCode) {
    World world;
    SceneObject& o = world.Create("Pair");
    auto& a = o.AddComponent<TestMarker>();
    auto& b = o.AddComponent<TestMarker>();
    o.AddComponent<TestPart>();
    const TypeRegistry& registry = TypeRegistry::Get();
    // Calls the method on each component of the object that has it and returns how many that were.
    // The two markers have Add and TestPart does not, hence 2.
    EXPECT_EQ(registry.CallOnObject(o, "Add", 3), 2);
    EXPECT_EQ(a.value, 3);
    EXPECT_EQ(b.value, 3);
    // The float 1.0 is converted to the int that Add takes, so the value goes from 3 to 4.
    EXPECT_TRUE(registry.Call(a, "Add", 1.0f));  // numbers convert
    EXPECT_EQ(a.value, 4);
    // A string is not converted to a number: the call returns false, logs the reason and leaves
    // the marker alone.
    EXPECT_FALSE(registry.Call(a, "Add", std::string("x")));
    EXPECT_FALSE(registry.Call(a, "Jump"));
    EXPECT_EQ(world.Log().Errors(), (std::vector<std::string>{"TestMarker.Add on 'Pair' takes int, not a string",
                                                               "TestMarker on 'Pair' has no method Jump"}));
}

}  // namespace
}  // namespace bf::test
