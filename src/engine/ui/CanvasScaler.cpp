#include "engine/ui/CanvasScaler.h"

#include <cmath>

namespace bf {

float CanvasScaler::ScaleFactorFor(Vector2 screen) const {
    float k = 1;
    if (scaleMode == Mode::ConstantPixelSize) {
        k = constantScale;
    } else {
        if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1;
        const float m = Clamp01(matchWidthOrHeight);
        const float logW = std::log2(screen.x / referenceResolution.x);
        const float logH = std::log2(screen.y / referenceResolution.y);
        k = std::exp2(LerpUnclamped(logW, logH, m));
    }
    // A zero or broken factor would collapse the canvas; keep it drawable.
    return std::isfinite(k) && k > 1e-4f ? k : 1.0f;
}

}  // namespace bf
