// Twenty zombies of all five kinds walk to a target dummy and strike it on their clip's blow,
// while a script shoots them down; corpses are recycled through the pool and the ranks refilled.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "ZombieWorld.h"
#include "engine/core/Random.h"
#include "game/zombies/AttackState.h"
#include "game/zombies/DeadState.h"
#include "game/zombies/ToPlayerState.h"

namespace bf {
namespace {

constexpr std::array<const char*, 5> kKinds = {"walker", "runner", "helmeted", "armoured", "shield_bearer"};

TEST(Horde, TwentyZombiesFightForThreeThousandFrames) {
    test::World world(test::GameOptions());
    test::BuildGround(world);
    test::TargetDummy& dummy = test::BuildTarget(world);
    std::array<const Template*, 5> kinds{};
    for (size_t k = 0; k < kinds.size(); ++k) kinds[k] = Assets::Load<Template>(std::string("@templates/zombies/") + kKinds[k]);

    std::vector<Enemy*> horde;
    int spawned = 0;
    auto spawn = [&](size_t kind, float z) {
        SceneObject* o = PoolManager::Create(kinds[kind], {0, 0, z}, Euler(0, 180, 0));
        ++spawned;
        Enemy* e = o->GetComponent<Enemy>();
        if (std::find(horde.begin(), horde.end(), e) == horde.end()) horde.push_back(e);
    };
    for (int i = 0; i < 20; ++i) spawn(static_cast<size_t>(i) % kinds.size(), 6.0f + 1.5f * static_cast<float>(i));

    std::set<const Enemy*> fell, roseAndRan;
    int shots = 0, glanced = 0, kills = 0;
    size_t next = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        world.Step();
        for (Enemy* e : horde) {
            if (!e->Owner().ActiveInHierarchy()) continue;
            if (e->Ragdoll()->ragdolled()) fell.insert(e);
            if (e->CurrentPhase() == EnemyPhase::Second && dynamic_cast<ToPlayerState*>(e->CurrentState()) &&
                e->CalculateSpeed() == e->healthySpeed && !e->Ragdoll()->ragdolled())
                roseAndRan.insert(e);
        }
        // A shot every third of a second at the next zombie still on its feet.
        if (frame % 20 == 10) {
            for (size_t tries = 0; tries < horde.size(); ++tries) {
                Enemy* e = horde[next++ % horde.size()];
                if (!e->Owner().ActiveInHierarchy() || !e->IsAlive() || e->Ragdoll()->ragdolled()) continue;
                if (e->IsImmortal()) {
                    const char* parts[] = {"Head", "Chest", "LeftLowerLeg"};
                    glanced += e->AddDamage(test::BoneCollider(e->GetTransform(), parts[shots % 3]), {0, 2, 20}) ? 0 : 1;
                    if (shots % 7 == 0) e->Kill();  // escaped: sent back
                } else {
                    const char* part = shots % 4 == 0 ? "Head" : (shots % 4 == 1 ? "RightLowerLeg" : "Chest");
                    if (!e->AddDamage(test::BoneCollider(e->GetTransform(), part), {0, 3, 40}))
                        e->AddDamage(test::BoneCollider(e->GetTransform(), "Chest"), {0, 3, 40});
                    if (e->CurrentPhase() == EnemyPhase::Dead) ++kills;
                }
                ++shots;
                break;
            }
        }
        // Ranks refilled from the pool as old corpses go back.
        int active = 0;
        for (Enemy* e : horde) active += e->Owner().ActiveInHierarchy() ? 1 : 0;
        if (active < 20) spawn(static_cast<size_t>(Random::Range(0, 5)), 18);
    }

    EXPECT_GT(dummy.blows.size(), 10u);
    EXPECT_GT(fell.size(), 8u);
    EXPECT_GE(roseAndRan.size(), 1u);
    EXPECT_GT(glanced, 0);
    EXPECT_GT(kills, 10);
    EXPECT_GT(spawned, static_cast<int>(horde.size()));  // corpses came back from the pool
    EXPECT_LE(Enemy::deadZombies.size(), Enemy::maxCorpseCount);
    const auto errors = world.Log().Errors();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace bf
