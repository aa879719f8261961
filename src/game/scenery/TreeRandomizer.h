#pragma once
// On the root of every tree template: a random heading and size for a freshly placed tree.
#include "engine/core/Behaviour.h"

namespace bf {

template <class T>
class TypeBuilder;

class TreeRandomizer : public Behaviour {
public:
    float minScale = 0.8f;  // uniform scale, lower end
    float maxScale = 1.2f;  // uniform scale, upper end

    // A whole number of degrees in [0, 359] about the world's up axis, then a scale in
    // [minScale, maxScale] on every axis.
    void Randomize();

    static void Describe(TypeBuilder<TreeRandomizer>& t);
};

}  // namespace bf
