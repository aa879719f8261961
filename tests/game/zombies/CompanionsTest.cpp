/*
 * Covers what surrounds a zombie: its sounds and footsteps, the meat it wears or loses, its blend
 * noise, its damage zone and the wall that holds the player off. Each test builds a world of its
 * own, advances simulated time and looks at the traces left behind, such as recorded plays, pooled
 * blood marks, animator values, blows or positions. The meat tests follow pooled pieces that
 * change between a passive decoration on a limb and a launched body, so the same object can serve
 * two zombies in turn.
 */
#include <gtest/gtest.h>

#include <string>

#include "ZombieWorld.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/RendererObserver.h"
#include "game/missions/GoalKills.h"
#include "game/zombies/BlendNoise.h"
#include "game/zombies/PieceOfMeat.h"

namespace bf {
namespace {

// Counts the plays recorded so far whose clip name begins with the prefix. Sounds that have ended
// still count, so silence shows as a number that stops growing.
int PlaysOf(std::string_view prefix) {
    int n = 0;
    for (const auto& p : AudioSystem::Instance()->Plays()) n += p.ClipName().starts_with(prefix) ? 1 : 0;
    return n;
}

TEST(ZombieSoundController, DeathSilencesTheGroansButAScheduledAttackStillSounds) {
    test::World world(test::GameOptions());
    test::BuildTarget(world, {0, 0, -30});
    Enemy& e = test::BuildZombie(world, {.position = {0, 0, 0}});
    world.StepSeconds(0.1);
    EXPECT_GE(PlaysOf("zombie_groan"), 1);  // the first groan starts at the spawn
    // The attack sound is due in 0.4 s and the zombie dies before that. The 0.5 s stepped below
    // passes the due time.
    e.GetZombieSoundController()->Attack(0.4f);
    e.Kill();
    EXPECT_EQ(PlaysOf("zombie_death"), 1);
    // Taken after the death, so any groan started later would raise the count.
    const int groans = PlaysOf("zombie_groan");
    world.StepSeconds(0.5);
    EXPECT_EQ(PlaysOf("zombie_attack"), 1);
    // Groan clips last at most 3.5 s, so 8 s would have let a surviving chain of groans start
    // again at least twice.
    world.StepSeconds(8);
    EXPECT_EQ(PlaysOf("zombie_groan"), groans);
}

TEST(ZombieSoundController, GroansFollowEachOther) {
    test::World world(test::GameOptions());
    test::BuildTarget(world, {0, 0, -30});
    test::BuildZombie(world, {.position = {0, 0, 0}});
    // Even if every clip had the longest length of 3.5 s, groans would start at 0, 3.5, 7 and 10.5
    // s, which makes the four expected within 12 s.
    world.StepSeconds(12);
    EXPECT_GE(PlaysOf("zombie_groan"), 4);  // clips of 1-3.5 s, one right after another
}

TEST(Footstep, WalkingClipsSoundTheirSteps) {
    test::World world(test::GameOptions());
    test::BuildTarget(world, {0, 0, -30});
    Enemy& e = test::BuildZombie(world, {.position = {0, 0, 0}});
    // This scene has no camera, so the animator must not depend on being visible: the steps are
    // sounded by the playing clips.
    e.GetAnimator()->cullingMode = AnimatorCullingMode::AlwaysAnimate;
    world.StepSeconds(4);
    EXPECT_GE(PlaysOf("zombie_step"), 4);
    EXPECT_FALSE(world.Log().Contains("has no receiver"));
}

// A piece of meat thrown onto the ground from the template, as a hit throws it.
struct Meat {
    test::World world{test::GameOptions()};
    // Members initialise in order of declaration, so the world is running before this template is
    // loaded.
    const Template* mark = Assets::Load<Template>("@templates/zombies/blood_mark");
    Meat() {
        test::BuildGround(world);
        // Seen by a camera: off-screen a flying piece goes straight back to the pool.
        SceneObject& eye = world.Create("camera");
        eye.GetTransform().SetPositionAndRotation({8, 1, 0}, Euler(0, -90, 0));
        eye.AddComponent<Camera>().isMain = true;
    }
    // Takes a piece from the pool and launches it at once, so it flies from the first step on
    // instead of sitting as a decoration.
    PieceOfMeat& Throw(Vector3 at, Vector3 force) {
        SceneObject* o = PoolManager::Create(Assets::Load<Template>("@templates/zombies/meat_chunk"), at, QuaternionIdentity);
        PieceOfMeat& piece = *o->GetComponent<PieceOfMeat>();
        piece.Launch(force);
        return piece;
    }
    std::vector<Vector3> Marks() const {
        std::vector<Vector3> out;
        // The pool may have no list for the template, for instance before the first mark is made,
        // and the result is then empty.
        if (const auto* list = PoolManager::Instance()->InstancesOf(mark))
            for (const auto& r : *list) out.push_back(r->GetTransform().Position());
        return out;
    }
};

TEST(PieceOfMeat, EveryBounceLeavesABloodMarkOnTheGround) {
    Meat m;
    PieceOfMeat& piece = m.Throw({0, 1, 0}, {0, 0, 20});
    // A lively bounce is set before the first step so that the piece comes down more than once
    // within the 2.5 s.
    piece.GetComponent<Collider>()->SetBounciness(0.8f);
    m.world.StepSeconds(2.5);
    const auto marks = m.Marks();
    ASSERT_GE(marks.size(), 2u);
    // The marks must lie on the ground plane itself, not at the height of the piece's centre when
    // it hit.
    for (const Vector3& p : marks) EXPECT_FLOAT_EQ(p.y, 0);
    EXPECT_GT(marks.back().z, 0.2f);  // thrown along +z
}

TEST(PieceOfMeat, ADecorationIsPassiveAndLaunchFreesIt) {
    Meat m;
    SceneObject& limb = m.world.Create("limb");
    limb.GetTransform().SetPosition({0, 1.2f, 0});
    SceneObject* o = PoolManager::Create(Assets::Load<Template>("@templates/zombies/meat_bone"), {0, 1.2f, 0}, QuaternionIdentity);
    PieceOfMeat& piece = *o->GetComponent<PieceOfMeat>();
    piece.OnSpawn();
    o->GetTransform().SetParent(&limb.GetTransform(), true);
    EXPECT_TRUE(piece.onZombie);
    EXPECT_FALSE(piece.collider->Enabled());
    EXPECT_TRUE(piece.rigidbody->IsKinematic());
    EXPECT_FALSE(piece.rendererObserver->Enabled());
    // With a kinematic body and its collider off, the piece neither falls nor touches anything, so
    // a second later there are no marks and its height is unchanged.
    m.world.StepSeconds(1);
    EXPECT_TRUE(m.Marks().empty());
    EXPECT_NEAR(o->GetTransform().Position().y, 1.2f, 1e-4f);  // hangs on its limb
    // Launch has to undo every part of the passive state: it detaches the piece from the limb,
    // frees the body and turns the collider and the observer back on.
    piece.Launch({0, 0, 10});
    EXPECT_FALSE(piece.onZombie);
    EXPECT_EQ(o->GetTransform().Parent(), nullptr);
    EXPECT_FALSE(piece.rigidbody->IsKinematic());
    EXPECT_TRUE(piece.collider->Enabled());
    EXPECT_TRUE(piece.rendererObserver->Enabled());
    m.world.StepSeconds(1.5);
    EXPECT_LT(o->GetTransform().Position().y, 1.0f);
}

TEST(PieceOfMeat, AFlyingPieceTakenFromARedressedZombieLeavesItsLimb) {
    test::World world(test::GameOptions());
    test::BuildGround(world);
    test::BuildTarget(world, {0, 0, -30});
    SceneObject& eye = world.Create("camera");
    eye.GetTransform().SetPositionAndRotation({12, 1, 3}, Euler(0, -90, 0));
    eye.AddComponent<Camera>().isMain = true;
    Enemy& dressed = test::BuildZombie(world, {.position = {0, 0, 0}});
    Enemy& shot = test::BuildZombie(world, {.maxHealth = 50, .position = {0, 0, 6}});
    world.Step();
    // A probability of 1 makes the outcome certain, so each of the twelve limbs gets a piece and
    // the count can be exact.
    dressed.meatProbability = 1;
    dressed.UpdateMeat();
    const std::vector<PieceOfMeat*> worn = dressed.Owner().FindAllInChildren<PieceOfMeat>();
    ASSERT_EQ(worn.size(), 12u);  // one on every limb
    // Undressed: the pieces go back to the pool while still parented to its limbs...
    dressed.meatProbability = 1e-6f;
    // UpdateMeat takes back the pieces worn so far before drawing anew. At one in a million per
    // limb, practically no new piece is put on.
    dressed.UpdateMeat();
    for (PieceOfMeat* p : worn) ASSERT_FALSE(p->Owner().ActiveSelf());
    // ...and the next hits on another zombie throw them.
    shot.meatProbability = 1;
    for (int i = 0; i < 6; ++i) shot.AddDamage(test::BoneCollider(shot.GetTransform(), "Chest"), {0, 0, 10});
    int thrown = 0;
    for (PieceOfMeat* p : worn) {
        // The pool keeps returned pieces as inactive objects, so the pointers in worn stay usable
        // and ActiveSelf tells which ones were handed out again.
        if (!p->Owner().ActiveSelf()) continue;
        ++thrown;
        EXPECT_FALSE(p->onZombie);
        EXPECT_EQ(p->GetTransform().Parent(), nullptr);  // not hanging on the first zombie's limb
        EXPECT_TRUE(p->Owner().ActiveInHierarchy());
        EXPECT_TRUE(p->rendererObserver->Enabled());     // goes back to the pool once off-screen
    }
    // Six hits with probability 1 throw one piece each. All six come from the twelve returned
    // ones, which shows that the pool reuses them.
    EXPECT_EQ(thrown, 6);
    // Dressing the first zombie again returns only what sits on it: the thrown pieces fly on.
    dressed.meatProbability = 1;
    dressed.UpdateMeat();
    // The second call has to take back what the first one just put on. No frame passes in between,
    // so a change in the number of flying pieces could only come from these calls.
    dressed.UpdateMeat();
    int flying = 0;
    for (PieceOfMeat* p : worn) flying += p->Owner().ActiveSelf() && !p->onZombie ? 1 : 0;
    EXPECT_EQ(flying, 6);
}

TEST(BlendNoise, TwoZombiesSpawnedTogetherGoTheirOwnWays) {
    test::World world(test::GameOptions());
    test::BuildTarget(world, {0, 0, -30});
    Enemy& a = test::BuildZombie(world, {.position = {0, 0, 0}});
    Enemy& b = test::BuildZombie(world, {.position = {0, 0, 2}});
    // Read before any step, so the two zombies must already differ when they are built and not
    // merely drift apart later.
    const float blendA = a.GetAnimator()->GetFloat("Blend"), blendB = b.GetAnimator()->GetFloat("Blend");
    EXPECT_NE(blendA, blendB);
    EXPECT_NE(a.GetComponent<BlendNoise>()->blendingSeed, b.GetComponent<BlendNoise>()->blendingSeed);
    world.StepSeconds(2);
    EXPECT_NE(a.GetAnimator()->GetFloat("Blend"), blendA);  // walked along the noise
    EXPECT_NE(a.GetAnimator()->GetFloat("Blend"), b.GetAnimator()->GetFloat("Blend"));
}

TEST(DamageZone, TheReachGrowsWithTheMissionsProgress) {
    struct Case {
        float progressValue;  // kills counted before the strike, of 10
        float distance;       // from the zone to the dummy
        bool hit;
    };
    // At no progress the capsule starts at half of its 1.0 offset and reaches about 0.5 + 0.2 =
    // 0.7: short of a dummy at 0.9, but past one at 0.5. Nine kills of ten carry it beyond 0.9.
    for (const Case& c : {Case{0, 0.9f, false}, Case{9, 0.9f, true}, Case{0, 0.5f, true}}) {
        SCOPED_TRACE(std::to_string(c.progressValue) + " " + std::to_string(c.distance));
        // A fresh world for each case keeps the kills and blows of one from leaking into the next.
        test::World world(test::GameOptions());
        GoalBase& goal = world.Create("goal").AddComponent<GoalKills>();
        goal._targetValue = 10;
        goal.AddValue(GoalType::Kills, c.progressValue);
        test::TargetDummy& dummy = test::BuildTarget(world, {0, 0, c.distance + 0.3f});
        SceneObject& zone = world.Create("zone");
        auto& z = zone.AddComponent<DamageZone>();
        world.Create("p1", &zone.GetTransform()).GetTransform().SetLocalPosition({0, 0.9f, 1.0f});
        world.Create("p2", &zone.GetTransform()).GetTransform().SetLocalPosition({0, 1.3f, 1.0f});
        // The points are looked up by child index, so p1 has to be created before p2.
        z.point1 = zone.GetTransform().Child(0);
        z.point2 = zone.GetTransform().Child(1);
        z.minLerpParameter = 0.5f;
        z.capsuleRadius = 0.2f;
        world.Step();
        z.Attack();
        EXPECT_EQ(!dummy.blows.empty(), c.hit);
        if (c.hit) {
            EXPECT_FLOAT_EQ(dummy.blows.front(), z.defaultDamage);
        }
    }
}

TEST(PlayerWall, PushesThePlayerOutToItsEdgeUnlessTheMissionFailed) {
    test::World world(test::GameOptions());
    SceneObject& player = world.Create("player");
    player.GetTransform().SetPosition({0, 0, 0.2f});
    // The target is a static member shared by all walls, so it is not tied to this world and is
    // cleared again at the end of the test.
    PlayerWall::target = &player.GetTransform();
    SceneObject& zombie = world.Create("zombie");
    auto& wall = zombie.AddComponent<PlayerWall>();
    wall.wallWidth = 0.5f;
    world.Step();
    PlayerWall::target = &player.GetTransform();  // no Player behaviour in this scene
    world.Step();
    // The player stood 0.2 in front of the zombie, inside the wall width of 0.5, and is moved out
    // along z to exactly 0.5.
    EXPECT_NEAR(player.GetTransform().Position().z, 0.5f, 1e-5f);
    GoalBase& goal = world.Create("goal").AddComponent<GoalKills>();
    goal.IsFailed = true;
    // At -0.1 the player is again within the wall width, so only the failed goal can explain that
    // the position stays as it is.
    player.GetTransform().SetPosition({0, 0, -0.1f});
    world.Step();
    EXPECT_NEAR(player.GetTransform().Position().z, -0.1f, 1e-5f);
    PlayerWall::target = nullptr;
}

}  // namespace
}  // namespace bf
