#pragma once
// Holds the mesh a MeshRenderer on the same object draws.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/render/Mesh.h"

namespace bf {

class MeshFilter : public Behaviour {
public:
    std::shared_ptr<const Mesh> mesh;
};

}  // namespace bf
