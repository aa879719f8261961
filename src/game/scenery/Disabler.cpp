/*
 * Checks for a mouse once, at start, and not again.
 */
#include "game/scenery/Disabler.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"

namespace bf {

void Disabler::OnStart() {
    if (Input::MousePresent()) Owner().SetActive(false);
}

}  // namespace bf
