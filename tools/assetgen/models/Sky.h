#pragma once
// A level's backdrop: a sky panel far behind the play line, graded from the horizon to the
// zenith, with a sun or moon, optional stars and two ranges of hills in silhouette. Drawn unlit
// and without fog, so its horizon should match the camera's fog colour.
#include "models/SceneryShapes.h"

namespace bf::assetgen {

void BuildSky(SceneryContext& c);

}  // namespace bf::assetgen
