/*
 * Checks the animator from outside: a test spawns a rig with a controller written as JSON, sets
 * parameters, advances time, and then reads bone positions, state info and recorded events. Time
 * advances either through the world, which steps every rig spawned so far, or through Evaluate(),
 * which moves one animator by a chosen amount. The fixture's clips hold or slide bones by round
 * numbers, so the expected blends can be worked out by hand. A last test without the fixture feeds
 * faulty controllers to the reader and checks the messages.
 */
#include <gtest/gtest.h>

#include "AnimationFixtures.h"
#include "World.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace bf {
namespace {

using test::ControllerFor;
using test::EventRecorder;

// The tiny rig with an animator, an event recorder and the animation system, stepped at 60 Hz.
class AnimatorTest : public ::testing::Test {
protected:
    // Clips go into the model before any Spawn(), because parsing a controller looks them up by
    // name. The held poses differ in Hips x and in Spine angle, so a blended result shows which
    // clips took part and with what weight.
    AnimatorTest() {
        EventRecorder::Register();
        world.GetEngine().AddSystem(std::make_unique<AnimationSystem>());
        model = test::TinyRig();
        model->clips.push_back(test::SlideClip("walk", 1, true, 0, 1));
        model->clips.push_back(test::HoldClip("idle", 2, true, 0));
        model->clips.push_back(test::HoldClip("back", 1, true, -1, -30));
        model->clips.push_back(test::HoldClip("fwd", 1, true, 1, 30));
        model->clips.push_back(test::HoldClip("aim", 1, true, 5, 90));
        auto attack = test::HoldClip("attack", 1, false, 2);
        // This event sits exactly at the clip's length, the edge where a one-shot could miss it or
        // call it twice.
        attack->AddEvent({1.0f, "AnimationEnd", "attack_1", 0, 0, EventArgKind::String});
        attack->AddEvent({0.5f, "Count", "", 7, 0, EventArgKind::Int});
        attack->AddEvent({0.5f, "Volume", "", 0, 0.25f, EventArgKind::Float});
        model->clips.push_back(std::move(attack));
        auto step = test::SlideClip("step", 1, true, 0, 1);
        step->AddEvent({1.0f, "Hit"});
        model->clips.push_back(std::move(step));
    }

    // Each call adds a new rig and points root, recorder and animator at it, so the helpers below
    // and the event counts concern only the latest one. Earlier rigs stay in the scene and are
    // still stepped by the world.
    Animator& Spawn(const std::string& json) {
        // Earlier rigs keep playing theirs: controllers live as long as the fixture.
        controllers.push_back(ControllerFor(*model, json));
        AnimatorController* controller = controllers.back().get();
        EXPECT_TRUE(controller) << json;
        root = &InstantiateModel(*model, world.GetScene());
        recorder = &root->AddComponent<EventRecorder>();
        animator = &root->AddComponent<Animator>();
        animator->controller = controller;
        return *animator;
    }
    Transform& Bone(std::string_view path) { return *root->GetTransform().Find(path); }
    float HipsX() { return Bone("Hips").LocalPosition().x; }
    // Looks at layer 0 only. While a fade runs, its destination is found through
    // GetNextStateInfo() instead.
    bool InState(std::string_view name) { return animator->GetCurrentStateInfo(0).IsName(name); }

    test::World world;
    std::unique_ptr<Model> model;
    std::vector<std::unique_ptr<AnimatorController>> controllers;
    SceneObject* root = nullptr;
    EventRecorder* recorder = nullptr;
    Animator* animator = nullptr;
};

// Idle leaves on the trigger alone and without a fade, so one step is enough to be in Attack.
// Attack needs no condition: it leaves when its one-second clip has played once, fading for 0.2 s.
const char* kAttackController = R"({
  "parameters": {"attack": "trigger", "again": "bool"},
  "layers": [{"entry": "Idle", "states": [
    {"name": "Idle", "clip": "idle", "transitions": [
      {"to": "Attack", "conditions": [{"parameter": "attack"}]}]},
    {"name": "Attack", "clip": "attack", "tag": "attack_1", "transitions": [
      {"to": "Idle", "exitTime": 1, "duration": 0.2}]}
  ]}]
})";

TEST_F(AnimatorTest, TriggerFiresItsTransitionOnceAndIsConsumed) {
    Animator& a = Spawn(kAttackController);
    world.Step(2);
    EXPECT_TRUE(InState("Idle"));
    a.SetTrigger("attack");
    EXPECT_TRUE(a.GetBool("attack"));
    world.Step(1);
    EXPECT_TRUE(InState("Attack"));
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsTag("attack_1"));
    EXPECT_FALSE(a.GetBool("attack"));
    // The attack plays out and returns; with the trigger spent it does not start again.
    world.StepSeconds(2);
    // 2 s covers the 1 s clip and the 0.2 s fade. Had the trigger survived, Idle would have gone
    // back to Attack and a second end event would be on its way.
    EXPECT_TRUE(InState("Idle"));
    EXPECT_EQ(recorder->CountOf("AnimationEnd(attack_1)"), 1);
    // A trigger that no transition of the current state tests stays set until reset.
    a.SetTrigger("attack");
    a.ResetTrigger("attack");
    // Set and reset both happen before this step, so Idle's transition, which does test the
    // trigger, never sees it set.
    world.Step(3);
    EXPECT_TRUE(InState("Idle"));
}

TEST_F(AnimatorTest, ExitTimeOnALoopWaitsForTheNextPassWhenConditionsFailAtFirst) {
    Animator& a = Spawn(R"({
      "parameters": {"go": "bool"},
      "layers": [{"states": [
        {"name": "Walk", "clip": "walk", "transitions": [
          {"to": "Idle", "exitTime": 0.5, "conditions": [{"parameter": "go"}]}]},
        {"name": "Idle", "clip": "idle"}
      ]}]
    })");
    world.StepSeconds(0.6);  // past the exit time of the first pass with "go" false
    a.SetBool("go", true);
    world.StepSeconds(0.5);  // t = 1.1: not yet at 1.5
    EXPECT_TRUE(InState("Walk"));
    world.StepSeconds(0.45);  // t = 1.55
    EXPECT_TRUE(InState("Idle"));
}

// The two clips mirror each other: Back holds x = -1 with the spine at -30 degrees, Fwd x = 1 with
// +30. Equal weights therefore cancel to x = 0 and no turn.
TEST_F(AnimatorTest, CrossFadeBlendsSourceAndDestinationByElapsedTime) {
    Animator& a = Spawn(R"({
      "parameters": {"go": "trigger"},
      "layers": [{"states": [
        {"name": "Back", "clip": "back", "transitions": [
          {"to": "Fwd", "duration": 0.5, "conditions": [{"parameter": "go"}]}]},
        {"name": "Fwd", "clip": "fwd"}
      ]}]
    })");
    world.Step(1);
    EXPECT_NEAR(HipsX(), -1, 1e-5f);
    a.SetTrigger("go");
    world.Step(1);  // the transition starts: still all source
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_TRUE(a.GetNextStateInfo(0).IsName("Fwd"));
    // 15 steps of 1/60 s are 0.25 s, half of the 0.5 s fade. The step that started the fade added
    // no elapsed time.
    world.Step(15);  // 0.25 s into the fade
    EXPECT_NEAR(HipsX(), 0, 1e-3f);
    EXPECT_NEAR(Angle(Bone("Hips/Spine").LocalRotation(), QuaternionIdentity), 0, 0.05f);
    // Now 31 steps into the fade, one more than the 30 that fill 0.5 s, so rounding in the summed
    // time cannot leave it unfinished.
    world.Step(16);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_NEAR(HipsX(), 1, 1e-5f);
}

// An event at the very end of a one-shot clip is called once per play whatever the frame time,
// and one at the end of a looping clip once per pass, also when one frame spans several passes.
TEST_F(AnimatorTest, EndEventsAreCalledOncePerPassAtAnyFrameTime) {
    for (float frame : {1.0f / 60.0f, 0.5f}) {
        Animator& a = Spawn(kAttackController);
        a.SetTrigger("attack");
        // Runs about 3 s in either case, well past the one-second attack. At 0.5 s per call the
        // frame ends fall exactly on the events at 0.5 and 1.0, where an inclusive test at both
        // ends of a frame would call them twice.
        for (int i = 0; i < static_cast<int>(3 / frame); ++i) a.Evaluate(frame);
        EXPECT_EQ(recorder->CountOf("AnimationEnd(attack_1)"), 1) << frame;
        EXPECT_EQ(recorder->CountOf("Count(7)"), 1) << frame;
        EXPECT_EQ(recorder->CountOf("Volume(0.250000)"), 1) << frame;
    }
    Animator& a = Spawn(R"({"layers": [{"states": [{"name": "Step", "clip": "step"}]}]})");
    a.Evaluate(0.5f);
    a.Evaluate(0.5f);
    EXPECT_EQ(recorder->CountOf("Hit()"), 1);
    // Time goes from 1.0 to 3.25, crossing the ends at 2 and 3. The end at 1.0 was counted by the
    // call before and must not count again.
    a.Evaluate(2.25f);  // passes the ends of the second and third pass
    EXPECT_EQ(recorder->CountOf("Hit()"), 3);
    // 3.25 + 0.75 lands exactly on the end of the fourth pass.
    a.Evaluate(0.75f);
    EXPECT_EQ(recorder->CountOf("Hit()"), 4);
}

// A second receiver of "Play" on the same object, without a parameter (as a sound source has).
struct PlainPlayer : Behaviour {
    int plays = 0;
    void Play() { ++plays; }
};

// Two components on one object both offer "Play", one taking an int and one taking nothing. Each
// event must reach only the method whose parameter matches the event's argument kind.
TEST_F(AnimatorTest, EventsReachOnlyTheMethodsTakingTheirKindOfArgument) {
    TypeRegistry::Get().Component<PlainPlayer>("PlainPlayer").Method("Play", &PlainPlayer::Play);
    auto eat = test::HoldClip("eat", 1, true, 0);
    eat->AddEvent({0.25f, "Play", "", 2, 0, EventArgKind::Int});  // the clip's sound number 2
    eat->AddEvent({0.75f, "Play"});
    eat->AddEvent({0.5f, "Hit", "wrong", 0, 0, EventArgKind::String});  // Hit() takes nothing
    model->clips.push_back(std::move(eat));
    Spawn(R"({"layers": [{"states": [{"name": "Eat", "clip": "eat"}]}]})");
    auto& plain = root->AddComponent<PlainPlayer>();
    LogCapture log;
    // Long enough for the events at 0.25, 0.5 and 0.75, but short of 1.25, where the second pass
    // would call the first of them again.
    world.StepSeconds(1.05);
    EXPECT_EQ(recorder->CountOf("Play(2)"), 1);
    EXPECT_EQ(recorder->CountOf("Play(0)"), 0);  // the event without an argument is not for it
    EXPECT_EQ(plain.plays, 1);
    EXPECT_EQ(recorder->CountOf("Hit()"), 0);
    EXPECT_TRUE(log.Contains("animation event 'Hit' of clip 'eat' has no receiver"));
}

TEST_F(AnimatorTest, DisabledAnimatorLeavesBonesWhereCodePutThem) {
    Animator& a = Spawn(R"({"layers": [{"states": [{"name": "Walk", "clip": "walk"}]}]})");
    world.StepSeconds(0.5);
    EXPECT_NEAR(HipsX(), 0.5f, 0.02f);
    a.SetEnabled(false);
    Bone("Hips").SetLocalPosition(Vector3(7, 0, 0));
    Bone("Hips/Tail").SetLocalPosition(Vector3(0, 0, -3));
    // Walk moves Hips by 1 per second, so if the clock ran on while disabled, these 10 steps would
    // put x near 0.67 after enabling rather than 0.5.
    world.Step(10);
    EXPECT_EQ(Bone("Hips").LocalPosition(), Vector3(7, 0, 0));
    a.SetEnabled(true);
    world.Step(1);
    EXPECT_NEAR(HipsX(), 0.5f, 0.02f);  // resumes where it stopped
    // No clip animates the tail: the animator never writes it.
    EXPECT_EQ(Bone("Hips/Tail").LocalPosition(), Vector3(0, 0, -3));
}

TEST_F(AnimatorTest, CullingModesOffScreen) {
    // No camera sees the rig's skinned mesh here.
    struct Case {
        AnimatorCullingMode mode;
        bool bonesMove;
        bool eventsRun;
    };
    // 1.5 s of a one-second loop crosses one end, hence one Hit, and leaves Hips near x = 0.5. The
    // rest pose has x = 0, so any other value shows that bones were written. normalizedTime counts
    // whole passes too, reaching 1.5 rather than wrapping to 0.5.
    for (const Case& c : {Case{AnimatorCullingMode::AlwaysAnimate, true, true},
                          Case{AnimatorCullingMode::CullUpdateTransforms, false, true},
                          Case{AnimatorCullingMode::CullCompletely, false, false}}) {
        Animator& a = Spawn(R"({"layers": [{"states": [{"name": "Step", "clip": "step"}]}]})");
        a.cullingMode = c.mode;
        EXPECT_FALSE(a.IsVisible());
        world.StepSeconds(1.5);
        EXPECT_EQ(HipsX() != 0, c.bonesMove) << static_cast<int>(c.mode);
        EXPECT_EQ(recorder->CountOf("Hit()"), c.eventsRun ? 1 : 0) << static_cast<int>(c.mode);
        EXPECT_NEAR(a.GetCurrentStateInfo(0).normalizedTime, c.eventsRun ? 1.5f : 0.0f, 0.02f);
    }
    Animator& a = Spawn(R"({"layers": [{"states": [{"name": "Step", "clip": "step"}]}]})");
    a.cullingMode = AnimatorCullingMode::CullCompletely;
    // This flag on the renderer keeps the rig animating off screen although the mode is
    // CullCompletely.
    root->FindInChildren<SkinnedMeshRenderer>()->updateWhenOffscreen = true;
    world.StepSeconds(0.5);
    EXPECT_GT(HipsX(), 0.4f);
}

// The children are listed out of threshold order on purpose of the check: neighbours must be found
// by value. Speed 0.25 lies between idle at 0 and fwd at 1, giving 0.75 idle and 0.25 fwd, so x =
// 0.25 and 0.25 * 30 = 7.5 degrees. Speeds -2 and 3 lie outside and take the end clip alone.
TEST_F(AnimatorTest, BlendTreeWeightsNeighbouringClipsByTheParameter) {
    Animator& a = Spawn(R"({
      "parameters": {"speed": "float"},
      "layers": [{"states": [{"name": "Move", "blendTree": {"parameter": "speed", "children": [
        {"threshold": 1, "clip": "fwd"}, {"threshold": -1, "clip": "back"}, {"threshold": 0, "clip": "idle"}]}}]}]
    })");
    struct Case {
        float speed, x, spine;
    };
    for (const Case& c : {Case{-2, -1, -30}, Case{-0.5f, -0.5f, -15}, Case{0, 0, 0}, Case{0.25f, 0.25f, 7.5f},
                          Case{3, 1, 30}}) {
        a.SetFloat("speed", c.speed);
        world.Step(1);
        EXPECT_NEAR(HipsX(), c.x, 1e-4f) << c.speed;
        EXPECT_NEAR(Angle(Bone("Hips/Spine").LocalRotation(), AngleAxis(c.spine, Vector3Up)), 0, 0.05f) << c.speed;
    }
}

// The aim clip also holds Hips at x = 5. Only the mask on Spine keeps that out, so the Hips check
// would fail clearly if the mask leaked.
TEST_F(AnimatorTest, MaskedLayerDrivesOnlyItsBonesAndEmptyStatesShowTheLayerBelow) {
    Animator& a = Spawn(R"({
      "parameters": {"aim": "bool"},
      "layers": [
        {"name": "Base", "states": [{"name": "Walk", "clip": "walk"}]},
        {"name": "Upper", "mask": ["Spine"], "states": [
          {"name": "Empty", "transitions": [{"to": "Aim", "conditions": [{"parameter": "aim"}]}]},
          {"name": "Aim", "clip": "aim"}]}]
    })");
    world.StepSeconds(0.25);
    EXPECT_NEAR(Angle(Bone("Hips/Spine").LocalRotation(), QuaternionIdentity), 0, 0.01f);
    a.SetBool("aim", true);
    world.StepSeconds(0.25);
    EXPECT_NEAR(Angle(Bone("Hips/Spine").LocalRotation(), AngleAxis(90, Vector3Up)), 0, 0.01f);
    EXPECT_NEAR(HipsX(), 0.5f, 0.03f);  // the base layer still walks the hips
    // Half weight over a base that leaves the spine unturned gives half of the 90 degrees.
    a.SetLayerWeight(1, 0.5f);
    world.Step(1);
    EXPECT_NEAR(Angle(Bone("Hips/Spine").LocalRotation(), AngleAxis(45, Vector3Up)), 0, 0.05f);
}

TEST_F(AnimatorTest, UnknownParametersAreReportedOnceAndChangeNothing) {
    Animator& a = Spawn(kAttackController);
    for (int i = 0; i < 3; ++i) {
        a.SetFloat("nope", 1);
        a.SetFloat("attack", 1);  // a trigger, not a float
    }
    int reports = 0;
    for (const LogRecord& r : world.Log().Records())
        if (r.message.find("'nope'") != std::string::npos || r.message.find("'attack' is a trigger") != std::string::npos)
            ++reports;
    // Six wrong calls were made, but each of the two distinct mistakes is reported once.
    EXPECT_EQ(reports, 2);
    EXPECT_FALSE(a.GetBool("attack"));
}

// Each case holds one mistake, and the expected text starts with the JSON path to it, such as
// /layers/0/states/0/clip. The file name in front is the one ControllerFor() gives its context.
// Any error must also leave the caller without a controller.
TEST(AnimatorController, ErrorsNameTheFileAndThePlace) {
    auto model = test::TinyRig();
    model->clips.push_back(test::HoldClip("idle", 1, true, 0));
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"layers": [{"states": [{"name": "A", "clip": "nope"}]}]})", "/layers/0/states/0/clip: no clip 'nope'"},
        {R"({"layers": [{"states": [{"name": "A", "clip": "idle", "transitions": [{"to": "B", "exitTime": 1}]}]}]})",
         "/layers/0/states/0/transitions/0/to: the layer has no state 'B'"},
        {R"({"parameters": {"s": "float"}, "layers": [{"states": [{"name": "A", "clip": "idle", "transitions": [
            {"to": "A", "conditions": [{"parameter": "s", "mode": "If"}]}]}]}]})",
         "/layers/0/states/0/transitions/0/conditions/0/mode: a float condition is Greater or Less"},
        {R"({"layers": [{"states": [{"name": "A", "clip": "idle", "transitions": [{"to": "A"}]}]}]})",
         "/layers/0/states/0/transitions/0: a transition needs conditions or an exit time"},
        {R"({"layers": [{"mask": ["Neck"], "states": [{"name": "A", "clip": "idle"}]}]})",
         "/layers/0/mask/0: no animated bone lies at or below 'Neck'"},
        {R"({"parameters": {"s": "double"}, "layers": [{"states": [{"name": "A"}]}]})", "/parameters/s: a parameter is"},
        {R"({"layers": [{"states": [{"name": "A", "clip": "idle", "spede": 2}]}]})", "/layers/0/states/0/spede: unknown key"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        int errors = 0;
        EXPECT_FALSE(ControllerFor(*model, c.json, &errors)) << c.json;
        EXPECT_GE(errors, 1);
        EXPECT_TRUE(log.Contains(std::string("animators/test.animator.json: ") + c.message)) << c.message;
    }
}

}  // namespace
}  // namespace bf
