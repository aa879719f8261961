/*
 * Reads and edits the layer collision matrix, looks layers up by name and copies the project's
 * values into a settings object.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/data/ProjectSettings.h"

namespace bf {

bool PhysicsSettings::LayersCollide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    // The check above also keeps the shift below 32. For a = 3, b = 5 this reads bit 5 of row 3.
    return (collisionMatrix[static_cast<size_t>(a)] >> b) & 1u;
}

void PhysicsSettings::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
    // SetLayersCollide(3, 5, false) clears bit 5 of row 3 and bit 3 of row 5, so either argument
    // order gives the same answer.
    auto set = [collide](uint32_t& row, int bit) { row = collide ? row | (1u << bit) : row & ~(1u << bit); };
    set(collisionMatrix[static_cast<size_t>(a)], b);
    set(collisionMatrix[static_cast<size_t>(b)], a);
}

PhysicsSettings PhysicsSettings::FromProject() {
    ProjectSettings::EnsureLoaded();
    PhysicsSettings s;
    s.gravity = ProjectSettings::Gravity();
    s.fixedDeltaTime = ProjectSettings::FixedDeltaTime();
    for (int i = 0; i < kLayerCount; ++i) {
        s.layerNames[static_cast<size_t>(i)] = ProjectSettings::LayerName(i);
        s.collisionMatrix[static_cast<size_t>(i)] = ProjectSettings::CollisionMask(i);
    }
    return s;
}

int PhysicsSettings::NameToLayer(std::string_view name) const {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (layerNames[static_cast<size_t>(i)] == name) return i;
    return -1;
}

}  // namespace bf
