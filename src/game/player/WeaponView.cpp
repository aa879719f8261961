/*
 * Mirrors the inventory's equipped items on the character. OnStart subscribes to Equipped and then
 * runs OnItemEquipped for each slot, so that one method builds the first models and later replaces
 * them. Bow and arrow models are destroyed and made anew from the item's template, while the armor
 * object is just switched on or off.
 */
#include "game/player/WeaponView.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/core/RendererObserver.h"
#include "game/missions/Inventory.h"
#include "game/player/Arrow.h"

namespace bf {

void WeaponView::OnStart() {
    Inventory* inventory = Inventory::Instance();
    if (!inventory) return;
    inventory->Equipped.Subscribe(this, &WeaponView::OnItemEquipped);
    for (int i = 0; i < Inventory::ItemSubTypeCount; ++i)
        OnItemEquipped(inventory->GetEquippedItem(static_cast<Item::ItemSubType>(i)));
}

void WeaponView::OnDestroy() {
    if (Inventory* inventory = Inventory::Instance()) inventory->Equipped.Unsubscribe(this, &WeaponView::OnItemEquipped);
}

void WeaponView::OnItemEquipped(const Item* item) {
    // An empty slot or an item without a template leaves the present model standing; this holds
    // for armor too, although its case makes no model.
    if (!item || !item->objectTemplate) return;
    Scene& scene = Owner().GetScene();
    switch (item->SubType) {
        case Item::ItemSubType::Bow:
            if (SceneObject* old = bowInstance.Get()) scene.Destroy(old);
            bowInstance = Instantiate(*item->objectTemplate, scene, &GetTransform());
            break;
        case Item::ItemSubType::Arrow: {
            if (SceneObject* old = arrowInstance.Get()) scene.Destroy(old);
            SceneObject* model = Instantiate(*item->objectTemplate, scene, &GetTransform());
            arrowInstance = model;
            // With no model made there is nothing to strip, and arrowInstance stays empty.
            if (!model) break;
            // A pure model: it never collides, never hurts, never flies off on its own body and is
            // never sent back to the pool when off-screen.
            for (Collider* c : model->FindAllInChildren<Collider>()) scene.DestroyNow(c);
            // This and the next two are looked for on the model itself, while the colliders are
            // searched for through its children.
            if (Arrow* arrow = model->GetComponent<Arrow>()) scene.DestroyNow(arrow);
            if (RigidBody* body = model->GetComponent<RigidBody>()) scene.DestroyNow(body);
            if (RendererObserver* observer = model->GetComponent<RendererObserver>()) scene.DestroyNow(observer);
            break;
        }
        case Item::ItemSubType::Armor:
            // Armor shows when the item's startProgress is exactly 0; any other value hides it.
            if (SceneObject* armor = armorInstance.Get()) armor->SetActive(item->startProgress == 0);
            break;
    }
}

void WeaponView::Describe(TypeBuilder<WeaponView>& t) { t.Field("armorInstance", &WeaponView::armorInstance); }

}  // namespace bf
