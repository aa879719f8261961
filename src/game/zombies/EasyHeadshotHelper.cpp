/*
 * Reads the EasyHeadshot effect once, in OnStart, and takes one of two exclusive branches: shrink
 * the head collider or move the arms to another layer.
 */
#include "game/zombies/EasyHeadshotHelper.h"

#include "engine/core/SceneObject.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/missions/Inventory.h"

namespace bf {

void EasyHeadshotHelper::OnStart() {
    // An effect gained or lost after this point does not change this zombie's colliders.
    if (Inventory::LiveEffectCount(ItemEffect::EasyHeadshot) <= 0) {
        if (SphereCollider* head = headCollider.Get()) head->SetRadius(0.15f);
        return;
    }
    for (const Ref<CapsuleCollider>& ref : armColliders)
        if (CapsuleCollider* arm = ref.Get()) arm->Owner().SetLayer(kArmLayer);
}

void EasyHeadshotHelper::Describe(TypeBuilder<EasyHeadshotHelper>& t) {
    t.Field("headCollider", &EasyHeadshotHelper::headCollider).Field("armColliders", &EasyHeadshotHelper::armColliders);
}

}  // namespace bf
