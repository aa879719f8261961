#pragma once
// The vector, quaternion and matrix types the game's rules are written in (GLM underneath).
// Axes are left-handed as the game's data assumes: +x right, +y up, +z forward.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bf {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

}  // namespace bf
