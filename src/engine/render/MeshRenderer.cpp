/*
 * Finds the mesh to draw through the object's MeshFilter and derives world bounds from it.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/SceneObject.h"

namespace bf {

MeshFilter* MeshRenderer::Filter() const {
    // The lookup is repeated only while filter is empty.
    if (!filter) filter.Reset(GetComponent<MeshFilter>());
    return filter.Get();
}

const Mesh* MeshRenderer::GetMesh() const {
    const MeshFilter* f = Filter();
    return f ? f->mesh.get() : nullptr;
}

bf::Bounds MeshRenderer::Bounds() const {
    const Mesh* mesh = GetMesh();
    // Without a mesh, the bounds shrink to a point at the object's position.
    if (!mesh) return bf::Bounds{GetTransform().Position(), Vector3(0)};
    return mesh->bounds.Transformed(GetTransform().LocalToWorld());
}

}  // namespace bf
