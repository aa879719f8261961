#pragma once
// Screen measurements for layout code. X() and Y() are the screen's size when first asked for
// and stay so (the player controller splits the screen at X() * 0.5).
#include "engine/core/Math.h"

namespace bf {

class Transform;

class ScreenHelper {
public:
    static float X();  // pixels
    static float Y();  // pixels
    // The current size in pixels.
    static Vector2Int ScreenSize();
    // Current height over width.
    static float Aspect();
    // The element's world position (pixels on a screen-space canvas) over X() and Y(); z kept.
    static Vector3 GetNormalizedScreenPosition(const Transform& transform);
};

}  // namespace bf
