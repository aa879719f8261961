#pragma once
// Where pick-ups fly to: the archer's hips.
#include "engine/core/Math.h"

namespace bf {

Vector3 PlayerHips();

}  // namespace bf
