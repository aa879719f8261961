#include "engine/ui/UiRenderer.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace bf {

UiRenderer::UiRenderer() { canvases.reserve(16); }

void UiRenderer::Build(Scene& scene, UiDrawList& out) {
    out.Clear();
    CanvasList::Of(scene).DrawOrder(canvases);
    for (Canvas* c : canvases) {
        // Groups above a nested canvas still fade it.
        const Transform* parent = c->GetTransform().Parent();
        const float alpha = parent ? CanvasGroup::AlphaOf(parent->Owner()) : 1.0f;
        AddNode(c->GetTransform(), alpha, true, out);
    }
}

void UiRenderer::AddNode(Transform& t, float alpha, bool canvasRoot, UiDrawList& out) {
    SceneObject& o = t.Owner();
    if (!o.ActiveInHierarchy()) return;
    if (!canvasRoot && o.GetComponent<Canvas>()) return;  // drawn in its own turn
    if (const auto* group = o.GetComponent<CanvasGroup>(); group && group->IsActiveAndEnabled())
        alpha = group->ignoreGroupsAbove ? group->alpha : alpha * group->alpha;

    for (const auto& component : o.Components()) {
        auto* g = dynamic_cast<Graphic*>(component.get());
        if (!g || !g->IsActiveAndEnabled()) continue;
        g->BuildMesh(mesh, g->PixelsPerUnit());
        if (mesh.Empty()) continue;
        const Matrix4& m = t.LocalToWorld();
        bool visible = false;
        for (const UiVertex& v : mesh.vertices) visible = visible || v.color.a * alpha > 0.0f;
        if (!visible) continue;
        for (const UiRun& run : mesh.runs) {
            if (run.indexCount == 0) continue;
            // A run's triangles use one stretch of the mesh's vertices.
            uint32_t lo = UINT32_MAX, hi = 0;
            for (uint32_t i = 0; i < run.indexCount; ++i) {
                lo = std::min(lo, mesh.indices[run.firstIndex + i]);
                hi = std::max(hi, mesh.indices[run.firstIndex + i]);
            }
            if (out.batches.empty() || out.batches.back().texture != run.texture)
                out.batches.push_back({run.texture, static_cast<uint32_t>(out.vertices.size()), 0,
                                       static_cast<uint32_t>(out.indices.size()), 0});
            UiDrawBatch& batch = out.batches.back();
            const uint32_t base = batch.vertexCount;
            for (uint32_t i = lo; i <= hi; ++i) {
                const UiVertex& v = mesh.vertices[i];
                const Vector4 p = m * Vector4(v.position, 0, 1);
                Color c = v.color;
                c.a *= alpha;
                out.vertices.push_back({{p.x, p.y}, v.uv, Color32::FromColor(c)});
            }
            for (uint32_t i = 0; i < run.indexCount; ++i) out.indices.push_back(base + mesh.indices[run.firstIndex + i] - lo);
            batch.vertexCount += hi - lo + 1;
            batch.indexCount += run.indexCount;
        }
    }
    for (Transform* child : t.Children()) AddNode(*child, alpha, false, out);
}

}  // namespace bf
