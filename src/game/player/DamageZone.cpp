/*
 * Deals damage on request to whatever overlaps a capsule spanned by two points. The mission goal's
 * progress sets a factor that scales the capsule's radius, so the zone widens as the mission
 * advances. Attack uses the layer mask that OnCreate prepares, which leaves out corpses.
 */
#include "game/player/DamageZone.h"

#include "engine/core/SceneObject.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "game/missions/GoalBase.h"
#include "game/player/IDamageable.h"

namespace bf {

void DamageZone::OnCreate() { layerMask = kAllLayers & ~LayerMask::GetMask({"Corpse"}); }

void DamageZone::Attack() { Attack(defaultDamage); }

void DamageZone::Attack(float damageValue) {
    const Transform* p1 = point1.Get();
    const Transform* p2 = point2.Get();
    if (!p1 || !p2) return;
    const GoalBase* goal = GoalBase::Instance.Get();
    const float progress = Clamp01(goal ? goal->Progress() : 0.0f);
    // Runs from minLerpParameter at no progress to 1 at full progress: with a minimum of 0.5, half
    // the progress gives 0.75. Without a goal the minimum applies.
    const float s = minLerpParameter + (1 - minLerpParameter) * progress;

    // Smaller s pulls both ends towards the zone's own vertical axis.
    const Transform& zone = GetTransform();
    const Vector3 z = zone.Position();
    const Vector3 up = zone.Up();
    auto end = [&](const Vector3& p) {
        const Vector3 a = z + Project(p, up);
        return a + Clamp01(s) * (p - a);
    };
    const QueryTriggers triggers = ignoreTrigger ? QueryTriggers::Ignore : QueryTriggers::Use;
    // The buffer's size is passed as the limit, so one attack handles at most that many colliders.
    const int n = Physics::OverlapCapsule(end(p1->Position()), end(p2->Position()), capsuleRadius * s, targets.data(),
                                          static_cast<int>(targets.size()), layerMask, triggers);
    for (int i = 0; i < n; ++i) {
        Collider* c = targets[static_cast<size_t>(i)];
        if (!c) continue;
        // The damageable may sit above the collider's object. Damage is dealt per collider found,
        // so a target overlapped by two colliders receives it twice.
        if (IDamageable* target = c->Owner().FindInParents<IDamageable>()) target->AddDamage(damageValue);
    }
}

// Attack is overloaded; the cast registers the version without arguments, which deals
// defaultDamage.
void DamageZone::Describe(TypeBuilder<DamageZone>& t) {
    t.Field("minLerpParameter", &DamageZone::minLerpParameter)
        .Field("ignoreTrigger", &DamageZone::ignoreTrigger)
        .Field("defaultDamage", &DamageZone::defaultDamage)
        .Field("point1", &DamageZone::point1)
        .Field("point2", &DamageZone::point2)
        .Field("capsuleRadius", &DamageZone::capsuleRadius)
        .Method("Attack", static_cast<void (DamageZone::*)()>(&DamageZone::Attack));
}

}  // namespace bf
