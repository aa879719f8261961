#pragma once

namespace bf {

class SceneObject;

// Returns to the pool every arrow stuck anywhere in a body (an old corpse leaving the scene).
void EraseStuckArrows(SceneObject& body);

}  // namespace bf
