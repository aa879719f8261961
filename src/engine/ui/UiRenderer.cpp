/*
 * Flattens the UI of a scene into one list of batches in screen pixels. Build takes the canvases
 * in drawing order, works out the alpha and clip each inherits from above, and hands its root to
 * AddNode, which recurses through the tree. Each graphic fills the shared mesh, which is
 * transformed, faded and appended to the list before the next graphic overwrites it. An object's
 * own graphics come before its children, so children draw on top.
 */
#include "engine/ui/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIClip.h"

namespace bf {
namespace {
// The pixels whose centres lie inside r.
PixelRect ToPixels(const Rect2D& r) {
    // An edge at 10.5 gives 10 and one at 12.5 gives 12, so pixels 10 and 11 are covered. Both
    // edges round the same way, so rectangles that share an edge share no pixel.
    const int x0 = static_cast<int>(std::ceil(r.x - 0.5f)), y0 = static_cast<int>(std::ceil(r.y - 0.5f));
    const int x1 = static_cast<int>(std::ceil(r.x + r.width - 0.5f));
    const int y1 = static_cast<int>(std::ceil(r.y + r.height - 0.5f));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
}  // namespace

UiRenderer::UiRenderer() { canvases.reserve(16); }

void UiRenderer::Build(Scene& scene, UiDrawList& out) {
    out.Clear();
    CanvasList::Of(scene).DrawOrder(canvases);
    for (Canvas* c : canvases) {
        // Groups and clips above a nested canvas still fade and cut it.
        const Transform* parent = c->GetTransform().Parent();
        // Starts at the parent because AddNode applies the canvas's own group; starting at the
        // canvas would fade it twice. The clip search below starts there for the same reason.
        const float alpha = parent ? CanvasGroup::AlphaOf(parent->Owner()) : 1.0f;
        Rect2D clip;
        bool clipped = false;
        for (const Transform* t = parent; t; t = t->Parent()) {
            if (const UIClip* above = UIClip::On(t->Owner())) {
                clip = clipped ? UIClip::Intersect(clip, above->ScreenRect()) : above->ScreenRect();
                clipped = true;
            }
        }
        AddNode(c->GetTransform(), alpha, true, clipped ? &clip : nullptr, out);
    }
}

void UiRenderer::AddNode(Transform& t, float alpha, bool canvasRoot, const Rect2D* clip, UiDrawList& out) {
    SceneObject& o = t.Owner();
    if (!o.ActiveInHierarchy()) return;
    if (!canvasRoot && o.GetComponent<Canvas>()) return;  // drawn in its own turn
    if (const auto* group = o.GetComponent<CanvasGroup>(); group && group->IsActiveAndEnabled())
        alpha = group->ignoreGroupsAbove ? group->alpha : alpha * group->alpha;
    Rect2D cut;
    if (const UIClip* own = UIClip::On(o)) {
        cut = clip ? UIClip::Intersect(*clip, own->ScreenRect()) : own->ScreenRect();
        // Points at a local, which stays alive through the recursion below; siblings of this
        // object keep the clip they were given.
        clip = &cut;
    }
    if (clip && (clip->width <= 0 || clip->height <= 0)) return;  // nothing below can show
    const PixelRect pixels = clip ? ToPixels(*clip) : PixelRect{};
    // A thin clip can have an area and still cover no pixel centre: from 10.6 to 11.4 both edges
    // round to 11.
    if (clip && (pixels.width == 0 || pixels.height == 0)) return;

    for (const auto& component : o.Components()) {
        auto* g = dynamic_cast<Graphic*>(component.get());
        if (!g || !g->IsActiveAndEnabled()) continue;
        g->BuildMesh(mesh, g->PixelsPerUnit());
        if (mesh.Empty()) continue;
        const Matrix4& m = t.LocalToWorld();
        bool visible = false;
        // One vertex that is not fully transparent is enough to keep the graphic.
        for (const UiVertex& v : mesh.vertices) visible = visible || v.color.a * alpha > 0.0f;
        if (!visible) continue;
        if (clip) {
            // Wholly outside the clip: not worth a draw.
            Vector2 lo(INFINITY, INFINITY), hi(-INFINITY, -INFINITY);
            for (const UiVertex& v : mesh.vertices) {
                const Vector4 p = m * Vector4(v.position, 0, 1);
                lo = Vector2(std::min(lo.x, p.x), std::min(lo.y, p.y));
                hi = Vector2(std::max(hi.x, p.x), std::max(hi.y, p.y));
            }
            const Rect2D seen = UIClip::Intersect(*clip, Rect2D::FromMinMax(lo, hi));
            if (seen.width <= 0 || seen.height <= 0) continue;
        }
        for (const UiRun& run : mesh.runs) {
            if (run.indexCount == 0) continue;
            // A run's triangles use one stretch of the mesh's vertices.
            uint32_t lo = UINT32_MAX, hi = 0;
            // Finds the lowest and highest vertex the run uses, so that only that stretch is
            // copied and not the whole mesh for each run.
            for (uint32_t i = 0; i < run.indexCount; ++i) {
                lo = std::min(lo, mesh.indices[run.firstIndex + i]);
                hi = std::max(hi, mesh.indices[run.firstIndex + i]);
            }
            // Only the last batch can be extended. Joining an earlier one with the same texture
            // would draw this run beneath whatever came in between.
            if (out.batches.empty() || out.batches.back().texture != run.texture ||
                !out.batches.back().SameClip(clip != nullptr, pixels)) {
                UiDrawBatch batch;
                batch.texture = run.texture;
                batch.firstVertex = static_cast<uint32_t>(out.vertices.size());
                batch.firstIndex = static_cast<uint32_t>(out.indices.size());
                batch.clipped = clip != nullptr;
                batch.clip = pixels;
                out.batches.push_back(batch);
            }
            UiDrawBatch& batch = out.batches.back();
            // Read before vertexCount grows, since it is where this run's vertices begin within
            // the batch.
            const uint32_t base = batch.vertexCount;
            for (uint32_t i = lo; i <= hi; ++i) {
                const UiVertex& v = mesh.vertices[i];
                const Vector4 p = m * Vector4(v.position, 0, 1);
                Color c = v.color;
                c.a *= alpha;
                out.vertices.push_back({{p.x, p.y}, v.uv, Color32::FromColor(c)});
            }
            // If the batch already holds 8 vertices and the run uses mesh vertices 4 to 7, mesh
            // index 5 becomes 8 + 5 - 4 = 9.
            for (uint32_t i = 0; i < run.indexCount; ++i) out.indices.push_back(base + mesh.indices[run.firstIndex + i] - lo);
            batch.vertexCount += hi - lo + 1;
            batch.indexCount += run.indexCount;
        }
    }
    for (Transform* child : t.Children()) AddNode(*child, alpha, false, clip, out);
}

}  // namespace bf
