#include "game/missions/Item.h"

#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"

namespace bf {

void Item::Describe(TypeBuilder<Item>& t) {
    t.Field("SubType", &Item::SubType)
        .Field("effects", &Item::effects)
        .Field("startProgress", &Item::startProgress)
        .Field("objectTemplate", &Item::objectTemplate);
}

}  // namespace bf
