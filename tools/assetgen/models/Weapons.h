#pragma once
// Bows and arrows, each from a type, a seed and a few sizes. A bow's grip is at the origin,
// its limbs run up and down (+-y) and bend back to tips at -z, where the string runs; an
// arrow lies along +z with its point forward and its nock at -z.
#include "common/Json.h"
#include "models/Scenery.h"

namespace bf::assetgen {

// {"node": "ShortBow", "type": "bow", "seed": 3, "height": 1.2, ...} or "type": "arrow".
SceneryItem BuildWeapon(const JsonNode& source);

}  // namespace bf::assetgen
