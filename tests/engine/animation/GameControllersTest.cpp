// The game's controllers in assets/animators, played on the generated rigs when this build has
// them (the zombie also on a stand-in rig with the same clip names when it does not).
#include <gtest/gtest.h>

#include "AnimationFixtures.h"
#include "TestPaths.h"
#include "World.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/data/Assets.h"
#include "engine/data/JsonFile.h"
#include "engine/data/ReadContext.h"
#include "engine/data/TypeRegistry.h"

namespace bf {
namespace {

using test::EventRecorder;

bool Generated(const char* look) {
    return std::filesystem::exists(std::filesystem::path(BF_GENERATED_DIR) / "models" / (std::string(look) + ".gltf"));
}

// The poses are all alike because the zombie tests look only at states, times and events. What
// matters is that the clip names match those the controller file asks for, as a missing name is an
// error when it is read.
std::unique_ptr<Model> StandInZombie() {
    auto m = test::TinyRig();
    for (const char* name : {"idle", "walk", "run", "limp_walk", "limp_walk_left", "crawl", "flinch", "eat"})
        m->clips.push_back(test::HoldClip(name, 1, true, 0));
    struct OneShot {
        const char* name;
        float length;
        const char* tag;
    };
    for (const OneShot& s : {OneShot{"attack1", 1.2f, "attack_1"}, OneShot{"attack2", 1.3f, "attack_2"},
                             OneShot{"getup_back", 2, "wake_spine"}, OneShot{"getup_belly", 2, "wake_stomach"}}) {
        auto clip = test::HoldClip(s.name, s.length, false, 0);
        // The event sits at the very end and carries a tag such as "attack_1", which the recorder
        // stores as "AnimationEnd(attack_1)".
        clip->AddEvent({s.length, "AnimationEnd", s.tag, 0, 0, EventArgKind::String});
        m->clips.push_back(std::move(clip));
    }
    return m;
}

class GameControllers : public ::testing::Test {
protected:
    // The animation types are registered as well as the recorder, since one test looks Animator up
    // in the registry to read its fields.
    GameControllers() {
        RegisterAnimationTypes(TypeRegistry::Get());
        EventRecorder::Register();
        world.GetEngine().AddSystem(std::make_unique<AnimationSystem>());
    }

    // The zombie on the generated rig, or on the stand-in with the same controller file.
    Animator& Zombie() {
        const Model* model = nullptr;
        const AnimatorController* controller = nullptr;
        if (Generated("zombie")) {
            model = Assets::Load<Model>("@models/zombie");
            controller = Assets::Load<AnimatorController>("@animators/zombie");
        } else {
            if (!standIn) standIn = StandInZombie();
            std::string error;
            auto json = ReadJsonFile(test::AssetsDir() / "animators/zombie.animator.json", "zombie", error);
            EXPECT_TRUE(json) << error;
            if (!standInController) standInController = test::ControllerFor(*standIn, json->dump());
            model = standIn.get();
            controller = standInController.get();
        }
        EXPECT_TRUE(model && controller);
        return Spawn(*model, controller);
    }

    // Recorder and animator are replaced on each call, so Reaches() and the event counts follow
    // the latest rig.
    Animator& Spawn(const Model& model, const AnimatorController* controller) {
        SceneObject& root = InstantiateModel(model, world.GetScene());
        recorder = &root.AddComponent<EventRecorder>();
        animator = &root.AddComponent<Animator>();
        animator->controller = controller;
        return *animator;
    }

    // Steps until the layer plays `state` with no fade running; false after `seconds`.
    bool Reaches(std::string_view state, double seconds = 1.0) {
        // Steps before it looks, so parameters set just before the call get at least one update.
        // The limit is simulated time: 1.0 s is about 60 steps.
        for (double t = 0; t < seconds; t += world.FrameTime()) {
            world.Step(1);
            if (!animator->IsInTransition(0) && animator->GetCurrentStateInfo(0).IsName(state)) return true;
        }
        return false;
    }

    test::World world;
    std::unique_ptr<Model> standIn;
    std::unique_ptr<AnimatorController> standInController;
    EventRecorder* recorder = nullptr;
    Animator* animator = nullptr;
};

TEST_F(GameControllers, ZombieAttacksOnItsTriggerAndCallsTheEndEventOnce) {
    Animator& a = Zombie();
    a.SetFloat("speed", 0.7f);
    EXPECT_TRUE(Reaches("Move"));
    a.SetTrigger("attack1");
    ASSERT_TRUE(Reaches("Attack1"));
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsTag("attack_1"));
    // The clip ends once; the attack state then asks to leave with "resetAttack".
    for (int i = 0; i < 120 && recorder->calls.empty(); ++i) world.Step(1);
    EXPECT_EQ(recorder->CountOf("AnimationEnd(attack_1)"), 1);
    // One more second in the attack state without leaving it: a clip that has ended must not call
    // its end event again.
    world.StepSeconds(1);
    EXPECT_EQ(recorder->CountOf("AnimationEnd(attack_1)"), 1);
    a.SetTrigger("resetAttack");
    EXPECT_TRUE(Reaches("Move"));
}

// Each case uses a fresh zombie, so no parameter or state carries over from the one before. States
// entered by a bool are held by it and must lead back to Move once it is cleared; those entered by
// a trigger are checked for entry only.
TEST_F(GameControllers, ZombieParametersLeadToTheirStates) {
    struct Case {
        const char* parameter;
        bool trigger;
        const char* state;
    };
    for (const Case& c : {Case{"lame", false, "LimpWalk"}, Case{"limp", false, "Crawl"}, Case{"eat", false, "Eat"},
                          Case{"flinch", false, "Flinch"}, Case{"attack2", true, "Attack2"},
                          Case{"wake_spine", true, "GetUpBack"}, Case{"wake_stomach", true, "GetUpBelly"}}) {
        Animator& a = Zombie();
        world.Step(2);
        if (c.trigger) a.SetTrigger(c.parameter);
        else a.SetBool(c.parameter, true);
        EXPECT_TRUE(Reaches(c.state)) << c.parameter;
        if (!c.trigger) {
            a.SetBool(c.parameter, false);
            EXPECT_TRUE(Reaches("Move")) << c.parameter;
        }
    }
    // A zombie that skips the wind-up starts its attack part-way in.
    Animator& a = Zombie();
    // Set before the trigger, so that it already holds when the attack transition is chosen.
    a.SetBool("skipFronthandStage", true);
    a.SetTrigger("attack1");
    world.Step(2);
    EXPECT_NEAR(a.GetNextStateInfo(0).normalizedTime, 0.3f, 0.05f);
    // A get-up ends by itself with its tag's event.
    a.SetTrigger("wake_spine");
    ASSERT_TRUE(Reaches("GetUpBack"));
    EXPECT_TRUE(Reaches("Move", 3));
    EXPECT_EQ(recorder->CountOf("AnimationEnd(wake_spine)"), 1);
}

TEST_F(GameControllers, ArcherAndSurvivorDieAndComeBack) {
    if (!Generated("archer") || !Generated("survivor")) GTEST_SKIP() << "the human models are not generated in this build";
    struct Case {
        const char* look;
        const char* death;
        const char* state;
    };
    for (const Case& c : {Case{"archer", "death1", "Death1"}, Case{"archer", "death7", "Death7"},
                          Case{"survivor", "death0", "Death0"}, Case{"survivor", "death2", "Death2"}}) {
        const std::string look = c.look;
        Animator& a = Spawn(*Assets::Load<Model>("@models/" + look), Assets::Load<AnimatorController>("@animators/" + look));
        a.SetFloat("speed", 1);
        ASSERT_TRUE(Reaches("Locomotion")) << c.look;
        a.SetTrigger(c.death);
        EXPECT_TRUE(Reaches(c.state)) << c.death;
        a.SetTrigger("resurrection");
        EXPECT_TRUE(Reaches("Resurrection")) << c.look;
        // Nothing is set here: the resurrection state has to leave by itself, and gets 3 s to do
        // so.
        EXPECT_TRUE(Reaches("Locomotion", 3)) << c.look;
    }
    // The archer's aiming layer blends in on "aim" and the hurt state plays on "damaged".
    Animator& a = Spawn(*Assets::Load<Model>("@models/archer"), Assets::Load<AnimatorController>("@animators/archer"));
    a.SetBool("aim", true);
    a.SetTrigger("damaged");
    // Both states are read as current rather than next, so 0.3 s must be enough for their fades to
    // finish. Layer 1 aims while layer 0 plays the hurt state, independently of each other.
    world.StepSeconds(0.3);
    EXPECT_TRUE(a.GetCurrentStateInfo(1).IsName("Aim"));
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Hurt"));
}

TEST_F(GameControllers, AnimatorFieldsReadFromSceneData) {
    if (!Generated("survivor")) GTEST_SKIP() << "the survivor model is not generated in this build";
    // A bare object without a rig is enough, because only the reading of fields is tested and
    // nothing is stepped.
    SceneObject& o = world.Create("zombie");
    auto& a = o.AddComponent<Animator>();
    const TypeRegistry& registry = TypeRegistry::Get();
    ReadContext ctx("templates/zombie.template.json");
    ASSERT_TRUE(registry.ReadFields(*registry.Find<Animator>(), &a,
                                    nlohmann::json::parse(R"({"controller": "@animators/survivor", "speed": 1.5,
                                                              "cullingMode": "CullUpdateTransforms"})"),
                                    ctx));
    // Compares pointers: loading the same reference twice must give the same controller object.
    EXPECT_EQ(a.controller, Assets::Load<AnimatorController>("@animators/survivor"));
    EXPECT_FLOAT_EQ(a.speed, 1.5f);
    EXPECT_EQ(a.cullingMode, AnimatorCullingMode::CullUpdateTransforms);
    ASSERT_TRUE(a.controller);
    // Looking up a parameter of the survivor's controller shows that the reference was resolved to
    // usable data, not just to a non-null pointer.
    EXPECT_TRUE(a.HasParameter(Animator::StringToHash("death2")));
}

}  // namespace
}  // namespace bf
