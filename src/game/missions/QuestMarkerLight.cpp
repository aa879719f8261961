/*
 * Registers host under its name, which makes the beam's marker a described field.
 */
#include "game/missions/QuestMarkerLight.h"

#include "engine/data/TypeRegistry.h"
#include "game/missions/QuestMarker.h"

namespace bf {

void QuestMarkerLight::Describe(TypeBuilder<QuestMarkerLight>& t) { t.Field("host", &QuestMarkerLight::host); }

}  // namespace bf
