/*
 * Keeps a scene's enabled renderers in a flat array where each renderer stores its own slot, so
 * joining and leaving need no search.
 */
#include "engine/render/RenderWorld.h"

#include "engine/render/Renderer.h"

namespace bf {

RenderWorld& RenderWorld::Of(Scene& scene) {
    if (RenderWorld* w = scene.Service<RenderWorld>()) return *w;
    return scene.SetService(std::make_unique<RenderWorld>());
}

void RenderWorld::Add(Renderer& r) {
    if (r.worldIndex >= 0) return;
    r.worldIndex = static_cast<int>(renderers.size());
    // Room for a mission's pooled objects, which come and go each time they are taken.
    if (renderers.capacity() == 0) renderers.reserve(1024);
    renderers.push_back(&r);
}

// The last entry fills the gap, so order is not kept: taking B from A, B, C, D leaves A, D, C. The
// reset to -1 must come last, because when r is itself the last entry the swap writes its slot
// again.
void RenderWorld::Remove(Renderer& r) {
    const int i = r.worldIndex;
    if (i < 0 || i >= static_cast<int>(renderers.size()) || renderers[static_cast<size_t>(i)] != &r) return;
    renderers[static_cast<size_t>(i)] = renderers.back();
    renderers[static_cast<size_t>(i)]->worldIndex = i;
    renderers.pop_back();
    r.worldIndex = -1;
}

void RenderWorld::ForgetAll() {
    for (Renderer* r : renderers) r->worldIndex = -1;
    renderers.clear();
    cameras.clear();
    lights.clear();
    volumes.clear();
}

}  // namespace bf
