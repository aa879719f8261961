#pragma once
// Small props of the levels: hay bales, carts, lamp posts, graves, barrels, a signpost, reeds and
// rows of crops, and the sky behind a level. Fronts face +x, towards the camera of a mission.
#include "models/SceneryShapes.h"

#include <string>

namespace bf::assetgen {

inline constexpr const char* kPropTypes = "hay, cart, lamp, graves, barrel, signpost, reeds, crops, sky";

// Builds the entry when `type` is a prop and returns true; false for another type.
bool BuildProp(const std::string& type, SceneryContext& c);

}  // namespace bf::assetgen
