#pragma once
// Draws the mesh of the MeshFilter on the same object with its material. Renderers that share a
// mesh and a material are drawn together in one instanced call.
#include "engine/core/Ref.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace bf {

class MeshRenderer : public Renderer {
public:
    MeshRenderer() : Renderer(RendererKind::Mesh) {}
    bf::Bounds Bounds() const override;
    // The filter on the same object (looked up once, again after it is destroyed).
    MeshFilter* Filter() const;
    const Mesh* GetMesh() const;

private:
    mutable Ref<MeshFilter> filter;
};

}  // namespace bf
