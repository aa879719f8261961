#pragma once
// Shows the equipped bow and arrow on the character (models made from the items' templates,
// children of this object) and the armor model, and swaps them when the equipment changes.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

class Item;
template <class T>
class TypeBuilder;

class WeaponView : public Behaviour {
public:
    Ref<SceneObject> armorInstance;
    Ref<SceneObject> bowInstance;
    Ref<SceneObject> arrowInstance;

    void OnItemEquipped(const Item* item);

    void OnStart() override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<WeaponView>& t);
};

}  // namespace bf
