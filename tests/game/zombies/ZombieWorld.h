#pragma once
// Zombies built in code on the generated rig, a target dummy that records the blows it takes, and
// the scene's mission singletons.
#include <string>
#include <vector>

#include "../core/GameWorld.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RigidBody.h"
#include "game/player/DamageZone.h"
#include "game/player/IDamageable.h"
#include "game/player/PlayerWall.h"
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

// Points the zombie's fields at the bones of its rig before the Enemy after it is created.
struct ZombieWiring : Behaviour {
    void OnCreate() override {
        Transform& root = GetTransform();
        Enemy* enemy = GetComponent<Enemy>();
        RagdollHelper* ragdoll = GetComponent<RagdollHelper>();
        if (enemy) {
            enemy->headCollider = BoneCollider(root, "Head");
            enemy->rightLegColliders = {BoneCollider(root, "RightUpperLeg"), BoneCollider(root, "RightLowerLeg")};
            enemy->leftLegColliders = {BoneCollider(root, "LeftUpperLeg"), BoneCollider(root, "LeftLowerLeg")};
        }
        if (ragdoll) {
            ragdoll->hips = FindBone(root, "Hips");
            ragdoll->head = FindBone(root, "Head");
            ragdoll->leftFoot = FindBone(root, "LeftFoot");
            ragdoll->rightFoot = FindBone(root, "RightFoot");
            ragdoll->leftToes = FindBone(root, "LeftToes");
            ragdoll->rightToes = FindBone(root, "RightToes");
        }
        if (DamageZone* zone = FindInChildren<DamageZone>()) {
            zone->point1 = FindBone(root, "Hips");
            zone->point2 = FindBone(root, "Head");
        }
    }
};

struct ZombieOptions {
    std::vector<DamageType> armor;
    int maxHealth = 3;
    bool standableAndRunable = false;
    EnemyPhase startPhase = EnemyPhase::First;
    Vector3 position{0, 0, 5};
    float distantToAttack = 1;
};

// A full zombie: model and limb rig (the sandbox's template), animator, body, ragdoll, voice,
// reach and player wall, every hook run once the whole tree is built.
inline Enemy& BuildZombie(World& world, const ZombieOptions& o = {}) {
    Scene& scene = world.GetScene();
    SceneBuilder builder(scene);
    SceneObject& z = *builder.AddTemplate(*Assets::Load<Template>("@templates/sandbox/limbed_zombie"), nullptr);
    z.SetName("zombie");
    z.GetTransform().SetPosition(o.position);
    z.GetTransform().SetRotation(Euler(0, 180, 0));
    auto* animator = static_cast<Animator*>(z.AddComponent(TypeOf<Animator>()));
    animator->controller = Assets::Load<AnimatorController>("@animators/zombie");
    z.AddComponent<RagdollHelper>();
    z.AddComponent<ZombieSoundController>();
    SceneObject& reach = scene.BeginConstruction("reach", &z.GetTransform());
    reach.AddComponent<DamageZone>();
    z.AddComponent<PlayerWall>();
    z.AddComponent<ZombieWiring>();
    Enemy& enemy = z.AddComponent<Enemy>();
    enemy.armor = o.armor;
    enemy.maxHealth = o.maxHealth;
    enemy.standableAndRunable = o.standableAndRunable;
    enemy.startPhase = o.startPhase;
    enemy._distantToAttack = o.distantToAttack;
    enemy.meatProbability = 0;
    builder.Finish();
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
