#pragma once
// How many screen pixels one canvas unit covers on its canvas.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace bf {

template <class T>
class TypeBuilder;

class CanvasScaler : public Behaviour {
public:
    enum class Mode { ConstantPixelSize, ScaleWithScreenSize };

    Mode scaleMode = Mode::ScaleWithScreenSize;
    float constantScale = 1;                 // ConstantPixelSize: pixels per unit
    Vector2 referenceResolution{800, 600};   // ScaleWithScreenSize: the layout's design size, units
    float matchWidthOrHeight = 0;            // 0 follows the width, 1 the height, between blends

    // Pixels per canvas unit on a screen of this size. The width and height ratios blend in log
    // space, so that a screen twice as wide and half as high as the reference keeps scale 1 at
    // match 0.5.
    float ScaleFactorFor(Vector2 screenSize) const;

    static void Describe(TypeBuilder<CanvasScaler>& t);
};

}  // namespace bf
