/*
 * Answers name and mask queries from one table shared by the whole program, whose names
 * SetLayerNames replaces.
 */
#include "engine/physics/LayerMask.h"

namespace bf {
namespace {
PhysicsSettings& Table() {
    static PhysicsSettings table;
    return table;
}
// LayerToName returns a reference, so the empty result needs a lasting object.
const std::string kNoName;
}  // namespace

int LayerMask::NameToLayer(std::string_view name) { return Table().NameToLayer(name); }

const std::string& LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return kNoName;
    return Table().layerNames[static_cast<size_t>(layer)];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    // Layers 3 and 5 give 8 | 32 = 40.
    for (std::string_view n : names) mask |= Of(NameToLayer(n));
    return mask;
}

void LayerMask::SetLayerNames(const std::array<std::string, kLayerCount>& names) { Table().layerNames = names; }

}  // namespace bf
