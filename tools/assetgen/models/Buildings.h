#pragma once
// Buildings of the levels: barn, house (whole or ruined), tower, windmill and its sails, and a
// stretch of stone wall. Fronts face +x, towards the camera of a mission.
#include "models/SceneryShapes.h"

#include <string>

namespace bf::assetgen {

inline constexpr const char* kBuildingTypes = "barn, house, tower, windmill, sails, wall";

// Builds the entry when `type` is a building and returns true; false for another type.
bool BuildBuilding(const std::string& type, SceneryContext& c);

}  // namespace bf::assetgen
