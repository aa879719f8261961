#pragma once
// Layer names and masks. A mask has bit i set for layer i. Names come from the table the physics
// system installs (the project's layers).
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/physics/PhysicsSettings.h"

namespace bf {

struct LayerMask {
    // -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed layer or one outside 0..31.
    static const std::string& LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr uint32_t Of(int layer) { return layer >= 0 && layer < kLayerCount ? 1u << layer : 0u; }

    static void SetLayerNames(const std::array<std::string, kLayerCount>& names);
};

}  // namespace bf
