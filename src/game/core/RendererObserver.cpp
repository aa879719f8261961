/*
 * Polls the renderer in each Update and keeps one flag between frames; a missing renderer counts
 * as off-screen.
 */
#include "game/core/RendererObserver.h"

#include "engine/data/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "game/core/PoolManager.h"

namespace bf {

void RendererObserver::Update() {
    Renderer* renderer = observingRenderer.Get();
    if (renderer && renderer->IsVisible()) {
        flag = false;
    } else if (flag) {
        // Cleared before the object goes back, so its next use again needs two hidden frames in a
        // row.
        flag = false;
        PoolManager::Erase(&Owner());
        if (Erased) Erased();
    } else {
        flag = true;
    }
}

void RendererObserver::Describe(TypeBuilder<RendererObserver>& t) {
    t.Field("observingRenderer", &RendererObserver::observingRenderer);
}

}  // namespace bf
