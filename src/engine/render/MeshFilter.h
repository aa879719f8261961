#pragma once
// Holds the mesh a MeshRenderer on the same object draws.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"

namespace bf {

class MeshFilter : public Behaviour {
public:
    std::shared_ptr<const Mesh> mesh;

    // Scene files may ask for a built-in solid instead of a model: "primitive": "Box".
    PrimitiveType Primitive() const { return primitive; }
    void SetPrimitive(PrimitiveType type) {
        primitive = type;
        if (type != PrimitiveType::None) mesh = SharedPrimitive(type);
    }

private:
    PrimitiveType primitive = PrimitiveType::None;
};

}  // namespace bf
