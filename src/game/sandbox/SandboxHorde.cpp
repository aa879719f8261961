/*
 * Keeps one pooled enemy per entry in `kinds` and hits them on a timer. OnStart sizes three arrays
 * that share the index of `kinds`; Update replaces enemies that are gone or long dead, drives off
 * immortal ones that attack too long, and calls Shoot when the countdown ends. `kinds` should keep
 * its size after the start, because Update indexes it by the length of `zombies`.
 */
#include "game/sandbox/SandboxHorde.h"

#include <string_view>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/core/PoolManager.h"
#include "game/zombies/AttackState.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/RagdollHelper.h"

namespace bf {
namespace {

// Searches depth-first below t. Null can mean a missing bone or one without a collider, so callers
// test the result.
Collider* BoneCollider(Transform& t, std::string_view bone) {
    for (Transform* child : t.Children()) {
        if (child->Name() == bone) return child->Owner().GetComponent<Collider>();
        if (Collider* found = BoneCollider(*child, bone)) return found;
    }
    return nullptr;
}

}  // namespace

void SandboxHorde::OnStart() {
    zombies.assign(kinds.size(), nullptr);
    attackingFor.assign(kinds.size(), 0);
    deadFor.assign(kinds.size(), 0);
    for (size_t i = 0; i < kinds.size(); ++i) {
        // With the defaults, three kinds start 7, 8.6 and 10.2 metres along z from this object.
        const Vector3 at = GetTransform().Position() + Vector3(0, 0, startZ + spacing * float(i));
        if (SceneObject* z = PoolManager::Create(kinds[i], at, Euler(0, 180, 0))) zombies[i] = z->GetComponent<Enemy>();
    }
    untilShot = shotInterval;
}

void SandboxHorde::Update() {
    for (size_t i = 0; i < zombies.size(); ++i) {
        Enemy* e = zombies[i].Get();
        const bool gone = !e || !e->Owner().ActiveSelf();
        // The count restarts whenever the enemy is not in its dead phase, so only unbroken time
        // spent dead adds up.
        deadFor[i] = !gone && e->CurrentPhase() == EnemyPhase::Dead ? deadFor[i] + Time::deltaTime : 0;
        if (gone || deadFor[i] > 8) {
            // Taken back by the corpse queue, or lying long enough: a fresh one comes in.
            if (!gone) PoolManager::Erase(&e->Owner());
            // Replacements come in one place behind the starting row: with three kinds, at 7 + 1.6
            // * 3 = 11.8 metres.
            const Vector3 at = GetTransform().Position() + Vector3(0, 0, startZ + spacing * float(kinds.size()));
            SceneObject* z = PoolManager::Create(kinds[i], at, Euler(0, 180, 0));
            // If nothing could be created the slot stays null, counts as gone, and is tried again
            // next frame.
            zombies[i] = z ? z->GetComponent<Enemy>() : nullptr;
            deadFor[i] = 0;
            continue;
        }
        const bool attacking = dynamic_cast<AttackState*>(e->CurrentState()) != nullptr;
        attackingFor[i] = attacking ? attackingFor[i] + Time::deltaTime : 0;
        if (e->IsImmortal() && attackingFor[i] > escapeTime) {
            e->Kill();  // cannot be hurt: driven back instead
            attackingFor[i] = 0;
        }
    }
    untilShot -= Time::deltaTime;
    if (untilShot <= 0) {
        // Adding rather than assigning carries the overshoot into the next wait, so the average
        // rate holds: a shot 0.02 s late is followed by a wait of 1.38 s.
        untilShot += shotInterval;
        Shoot();
    }
}

void SandboxHorde::Shoot() {
    Enemy* best = nullptr;
    // Starting at `reach` makes the nearest-enemy search double as the range check; an enemy
    // exactly at that distance is not chosen.
    float bestDistance = reach;
    for (const Ref<Enemy>& ref : zombies) {
        Enemy* e = ref.Get();
        if (!e || !e->Owner().ActiveInHierarchy() || !e->IsAlive() || e->Ragdoll()->ragdolled()) continue;
        const float d = Magnitude(e->ToNearestTarget());
        if (d < bestDistance) {
            best = e;
            bestDistance = d;
        }
    }
    if (!best) return;
    static constexpr const char* parts[] = {"Chest", "Head", "RightLowerLeg", "Spine", "LeftUpperLeg", "Head"};
    // Body parts are hit in a fixed cycle. `shots` rises only when there was a target, so an empty
    // range does not skip a part.
    Collider* c = BoneCollider(best->GetTransform(), parts[shots % 6]);
    const Vector3 push = Vector3(0, 4, 60) * (Random::Range(0, 2) ? 1.0f : 0.6f);
    // When the chosen part does not take the damage, the same push is tried on the chest.
    if (c && !best->AddDamage(c, push)) {
        if (Collider* body = BoneCollider(best->GetTransform(), "Chest")) best->AddDamage(body, push);
    }
    ++shots;
}

void SandboxHorde::Describe(TypeBuilder<SandboxHorde>& t) {
    t.Field("kinds", &SandboxHorde::kinds)
        .Field("startZ", &SandboxHorde::startZ)
        .Field("spacing", &SandboxHorde::spacing)
        .Field("shotInterval", &SandboxHorde::shotInterval)
        .Field("reach", &SandboxHorde::reach)
        .Field("escapeTime", &SandboxHorde::escapeTime);
}

}  // namespace bf
