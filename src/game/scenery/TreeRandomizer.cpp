/*
 * The heading is added to the present one but the scale is set outright, so repeated calls never
 * compound the size.
 */
#include "game/scenery/TreeRandomizer.h"

#include "engine/core/Random.h"
#include "engine/data/TypeRegistry.h"

namespace bf {

void TreeRandomizer::Randomize() {
    Transform& t = GetTransform();
    // 360 itself is never drawn; it would make heading 0 twice as likely.
    t.Rotate(Vector3(0, 1, 0), static_cast<float>(Random::Range(0, 360)), Space::World);
    const float s = Random::Range(minScale, maxScale);
    t.SetLocalScale(Vector3(s));
}

void TreeRandomizer::Describe(TypeBuilder<TreeRandomizer>& t) {
    t.Field("minScale", &TreeRandomizer::minScale)
        .Field("maxScale", &TreeRandomizer::maxScale)
        .Method("Randomize", &TreeRandomizer::Randomize);
}

}  // namespace bf
