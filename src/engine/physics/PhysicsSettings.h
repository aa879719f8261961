#pragma once
// What a physics world is made from: gravity, the fixed step, the 32 layer names and which layers
// collide. The physics system fills it from the project settings.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace bf {

inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

struct PhysicsSettings {
    Vector3 gravity{0, -9.81f, 0};  // metres per second squared
    float fixedDeltaTime = 0.02f;   // seconds per physics step
    std::array<std::string, kLayerCount> layerNames{"Default"};
    // Bit j of row i: layers i and j collide. Kept symmetric by SetLayersCollide.
    std::array<uint32_t, kLayerCount> collisionMatrix;

    PhysicsSettings() { collisionMatrix.fill(kAllLayers); }
    // The project's (assets/project.json, loaded on first use).
    static PhysicsSettings FromProject();
    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);
    // -1 for a name no layer has.
    int NameToLayer(std::string_view name) const;
};

}  // namespace bf
