#pragma once
// Zombies built in code on the generated rig, a target dummy that records the blows it takes, and
// the scene's mission singletons.
#include <algorithm>
#include <string>
#include <vector>

#include "../core/GameWorld.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/Model.h"
#include "engine/animation/ModelInstance.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Assets.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RigidBody.h"
#include "game/player/DamageZone.h"
#include "game/player/IDamageable.h"
#include "game/player/PlayerWall.h"
#include "engine/data/Template.h"
#include "game/core/PoolManager.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/RagdollHelper.h"
#include "game/zombies/ZombieSoundController.h"
#include "game/zombies/ZombieTarget.h"

namespace bf::test {

inline Transform* FindBone(Transform& root, std::string_view name) {
    for (Transform* child : root.Children()) {
        if (child->Name() == name) return child;
        if (Transform* found = FindBone(*child, name)) return found;
    }
    return nullptr;
}

inline Collider* BoneCollider(Transform& root, std::string_view bone) {
    Transform* t = FindBone(root, bone);
    return t ? t->Owner().GetComponent<Collider>() : nullptr;
}

struct ZombieOptions {
    std::vector<DamageType> armor;  // none: a walker; Head: helmeted; legs: armoured; all: shield-bearer
    int maxHealth = 3;
    bool standableAndRunable = false;  // a runner
    EnemyPhase startPhase = EnemyPhase::First;
    Vector3 position{0, 0, 5};
    float distantToAttack = 1;
};

inline const char* KindFor(const ZombieOptions& o) {
    auto has = [&](DamageType t) { return std::find(o.armor.begin(), o.armor.end(), t) != o.armor.end(); };
    if (o.standableAndRunable) return "@templates/zombies/runner";
    if (o.armor.size() == 4) return "@templates/zombies/shield_bearer";
    if (has(DamageType::RightLeg) || has(DamageType::LeftLeg)) return "@templates/zombies/armoured";
    if (has(DamageType::Head)) return "@templates/zombies/helmeted";
    return "@templates/zombies/walker";
}

// A zombie of the kind closest to the options, from its template through the pool, facing -z,
// then tuned exactly as the options say (no meat, so that hits stay countable).
inline Enemy& BuildZombie(World&, const ZombieOptions& o = {}) {
    SceneObject* z = PoolManager::Create(Assets::Load<Template>(KindFor(o)), o.position, Euler(0, 180, 0));
    Enemy& enemy = *z->GetComponent<Enemy>();
    enemy.armor = o.armor;
    enemy.startPhase = o.startPhase;
    enemy.maxHealth = o.maxHealth;
    enemy._distantToAttack = o.distantToAttack;
    enemy.meatProbability = 0;
    enemy.Heal();
    return enemy;
}

// Stands in for the player's health: records every blow.
struct TargetDummy : Behaviour, IDamageable {
    std::vector<float> blows;
    bool dead = false;
    void AddDamage(float damageValue) override { blows.push_back(damageValue); }
};

inline TargetDummy& BuildTarget(World& world, Vector3 position = {0, 0, 0}) {
    SceneObject& o = world.Create("dummy");
    o.SetLayer(LayerMask::NameToLayer("Player"));
    o.SetTag("Player");
    o.GetTransform().SetPosition(position);
    auto& body = o.AddComponent<CapsuleCollider>();
    body.SetHeight(1.8f);
    body.SetRadius(0.3f);
    body.SetCenter({0, 0.9f, 0});
    auto& dummy = o.AddComponent<TargetDummy>();
    auto& target = o.AddComponent<ZombieTarget>();
    TargetDummy* d = &dummy;
    target.Eatable = [d] { return d->dead; };
    return dummy;
}

inline void BuildGround(World& world) {
    SceneObject& ground = world.Create("ground");
    ground.SetLayer(LayerMask::NameToLayer("Ground"));
    auto& box = ground.AddComponent<BoxCollider>();
    box.SetSize({40, 1, 120});
    box.SetCenter({0, -0.5f, 0});
}

}  // namespace bf::test
