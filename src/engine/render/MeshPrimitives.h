#pragma once
// Simple solids built in code, centred on the origin, with normals and texture coordinates.
// Triangles are wound so that cross(b - a, c - a) points out of the surface, like imported models.
#include <memory>

#include "engine/render/Mesh.h"

namespace bf {

enum class PrimitiveType { None, Box, Sphere, Capsule, Cylinder, Plane, Quad };

std::shared_ptr<Mesh> CreateBox(Vector3 size = Vector3(1));
std::shared_ptr<Mesh> CreateSphere(float radius = 0.5f, int segments = 24, int rings = 16);
// Along y: total height including the two half-spheres.
std::shared_ptr<Mesh> CreateCapsule(float radius = 0.5f, float height = 2, int segments = 24, int rings = 16);
// Along y.
std::shared_ptr<Mesh> CreateCylinder(float radius = 0.5f, float height = 2, int segments = 24);
// In the x-z plane, facing +y, `size` wide, cut into cells x cells squares.
std::shared_ptr<Mesh> CreatePlane(float size = 10, int cells = 1);
// In the x-y plane, facing -z (towards a camera looking along +z), one unit wide.
std::shared_ptr<Mesh> CreateQuad(Vector2 size = Vector2(1));

// One shared mesh per type with the default sizes; null for None.
std::shared_ptr<const Mesh> SharedPrimitive(PrimitiveType type);

}  // namespace bf
