/*
 * Registers the data fields of Item under their member names; the type has no behaviour of its
 * own, and Inventory and ItemSelector read its fields directly.
 */
#include "game/missions/Item.h"

#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/Sprite.h"

namespace bf {

void Item::Describe(TypeBuilder<Item>& t) {
    t.Field("SubType", &Item::SubType)
        .Field("descCategoryName", &Item::descCategoryName)
        .Field("descEntryName", &Item::descEntryName)
        .Field("UnlockImage", &Item::UnlockImage)
        .Field("LockImage", &Item::LockImage)
        .Field("effects", &Item::effects)
        .Field("startProgress", &Item::startProgress)
        .Field("objectTemplate", &Item::objectTemplate);
}

}  // namespace bf
