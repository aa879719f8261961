/*
 * Runs an escort mission with three survivors and checks their spacing, walk, footsteps, arrival
 * and death, and what these do to the goal. The fixture adds a difficulty, an end point and a
 * spawner to the goal's world; the spawner creates the survivors while it is being built. Arrivals
 * raise the goal's value until the mission completes, while a death fails it. The archer's death
 * also halts the survivors until the resurrection.
 */
#include "game/missions/NPC.h"

#include <gtest/gtest.h>

#include "GoalWorld.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "game/missions/NPCSpawner.h"
#include "game/zombies/DifficultyManager.h"
#include "game/zombies/ZombieTarget.h"

namespace bf {
namespace {

const char* const kLooks[] = {"@templates/missions/survivors/worker", "@templates/missions/survivors/scout",
                              "@templates/missions/survivors/medic"};

// An escort mission: the spawner at z = 0 puts the three survivors in a row towards the end
// point at z = 12; they walk a metre a second.
struct Escort : test::GoalWorld {
    // The frame time of 0.02 makes 50 frames a second. The target of 3 equals the number of
    // survivors, so all must arrive.
    explicit Escort(int difficulty = 0, std::vector<float> spacing = {2, 4}, float target = 3)
        : GoalWorld({.type = GoalType::Escort, .target = target}, 0.02f) {
        // Must exist before the spawner is built, which picks its spacing by the difficulty.
        world.Create("Difficulty").AddComponent<DifficultyManager>().debugDifficulty = difficulty;
        end = &world.Create("End Point").GetTransform();
        end->SetPosition({0, 0, 12});
        Scene& scene = world.GetScene();
        SceneObject& s = scene.BeginConstruction("Survivors");
        auto& spawner = s.AddComponent<NPCSpawner>();
        for (const char* look : kLooks) spawner.NPCTemplates.push_back(Assets::Load<Template>(look));
        spawner.distanceBetweenInstancesPerDifficulty = std::move(spacing);
        spawner.endPosition = end;
        scene.EndConstruction(s);
        // The goal has not started yet: built after the survivors, as in a loaded scene.
        scene.FindAll(survivors);
        for (NPC* npc : survivors) npc->speed = 1;  // the looks walk at their own paces
    }
    float Z(size_t i) const { return survivors[i]->GetTransform().Position().z; }
    std::vector<NPC*> survivors;
    // Hides the base's `end`, the end screen; Die and Resurrect are base methods and still use
    // that one.
    Transform* end = nullptr;
};

TEST(NPCSpawner, SpacesTheRowByDifficulty) {
    struct Case {
        int difficulty;
        std::vector<float> spacing;
        float expected;
    };
    // Difficulty 1 picks the second spacing, 4, and puts the row at 0, 4 and 8. Difficulty 7 is
    // past the list and takes its last entry; an empty list gives 0, all in one place.
    for (const Case& c : {Case{1, {2, 4}, 4}, Case{0, {2, 4}, 2}, Case{7, {2, 4}, 4}, Case{3, {}, 0}}) {
        SCOPED_TRACE(c.difficulty);
        Escort e(c.difficulty, c.spacing);
        ASSERT_EQ(e.survivors.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(e.Z(i), c.expected * static_cast<float>(i));
            EXPECT_EQ(e.survivors[i]->endPosition.Get(), e.end);
        }
    }
}

TEST(NPC, WalkingSurvivorsSoundTheirSteps) {
    Escort e(0, {2});
    // Keeps the animators running whether or not the survivors are seen, since the steps sound
    // from the walk.
    for (NPC* npc : e.survivors) npc->animator->cullingMode = AnimatorCullingMode::AlwaysAnimate;
    e.world.StepSeconds(3);
    int steps = 0;
    for (const auto& p : AudioSystem::Instance()->Plays()) steps += p.ClipName().starts_with("footstep") ? 1 : 0;
    EXPECT_GE(steps, 6);  // three survivors, a step or more a second each
    EXPECT_FALSE(e.world.Log().Contains("has no receiver"));
}

TEST(NPC, EachArrivalCountsOnceAndTheEscortCompletes) {
    Escort e(0, {2});
    e.world.Step();
    const float startZ = e.Z(2);
    e.world.StepSeconds(1);
    // Constant speed along z, turned towards the end point.
    EXPECT_NEAR(e.Z(2) - startZ, 1, 0.05f);
    EXPECT_GT(Dot(e.survivors[2]->GetTransform().Forward(), Vector3(0, 0, 1)), 0.99f);
    // The row starts at 0, 2 and 4, so the ways are 12, 10 and 8 m. After nine seconds only the
    // front one has arrived; six more bring in the rest.
    e.world.StepSeconds(8);
    EXPECT_TRUE(e.survivors[2]->Reached());
    EXPECT_FALSE(e.survivors[0]->Reached());
    EXPECT_FLOAT_EQ(e.goal->CurrentValue(), 1);
    EXPECT_FLOAT_EQ(e.Z(2), 12);
    EXPECT_FLOAT_EQ(e.survivors[2]->animator->GetFloat("speed"), 0);
    EXPECT_GT(e.survivors[0]->animator->GetFloat("speed"), 0);
    e.world.StepSeconds(6);
    EXPECT_EQ(e.completed, 1);
    EXPECT_FLOAT_EQ(e.goal->CurrentValue(), 3);
}

TEST(NPC, AnySurvivorsDeathFailsTheEscortAndAStrikeOnTheDeadIsIgnored) {
    Escort e(0, {4});
    e.world.Step();
    // The front one starts at 8 and has 4 m to go; the others need 8 and 12 seconds and are still
    // walking.
    e.world.StepSeconds(6);  // the front one has arrived
    ASSERT_TRUE(e.survivors[2]->Reached());
    int deaths = 0;
    e.survivors[0]->Dead.Subscribe(&e.survivors[0]->Owner(), [&] { ++deaths; });
    // A strike of zero damage still kills: a survivor dies at the first hit whatever its strength.
    e.survivors[0]->AddDamage(0);
    EXPECT_TRUE(e.survivors[0]->IsDead());
    EXPECT_TRUE(e.goal->IsFailed);
    EXPECT_EQ(e.failed, 1);
    e.survivors[0]->AddDamage(5);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(e.failed, 1);
    // Zombies may eat it now.
    ZombieTarget* target = e.survivors[0]->GetComponent<ZombieTarget>();
    ASSERT_TRUE(target && target->Eatable);
    EXPECT_TRUE(target->Eatable());
}

TEST(NPC, SurvivorsStopWhileTheMissionIsFailedAndWalkOnAfterTheResurrection) {
    Escort e(0, {2});
    e.world.Step();
    e.world.StepSeconds(1);
    // Fails the mission through the archer; the survivors must stop without another step forward.
    e.Die();
    const float stoppedAt = e.Z(0);
    e.world.StepSeconds(2);
    EXPECT_FLOAT_EQ(e.Z(0), stoppedAt);
    EXPECT_FLOAT_EQ(e.survivors[0]->animator->GetFloat("speed"), 0);
    e.survivors[1]->AddDamage(1);  // already failed: one more death changes nothing
    e.Resurrect();
    // The resurrection also revives the survivor that died while the mission was failed.
    EXPECT_FALSE(e.survivors[1]->IsDead());
    e.world.StepSeconds(1);
    EXPECT_GT(e.Z(0), stoppedAt + 0.5f);
    EXPECT_EQ(e.failed, 1);
}

}  // namespace
}  // namespace bf
