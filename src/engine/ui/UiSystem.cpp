#include "engine/ui/UiSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"

namespace bf {

UiSystem::UiSystem() {
    drawList.vertices.reserve(4096);
    drawList.indices.reserve(8192);
    drawList.batches.reserve(64);
}

UiSystem::~UiSystem() = default;

// The render system outlives every scene; registering per scene keeps the two free of any
// order of destruction between engine systems.
void UiSystem::AttachToRenderer() {
    if (overlayHost) return;
    Engine* engine = Engine::Current();
    overlayHost = engine ? engine->GetSystem<RenderSystem>() : nullptr;
    if (overlayHost) overlayHost->AddOverlay(this, 100);
}

void UiSystem::DetachFromRenderer() {
    if (overlayHost) overlayHost->RemoveOverlay(this);
    overlayHost = nullptr;
}

void UiSystem::SceneCreated(Scene&) { AttachToRenderer(); }

void UiSystem::DrawOverlay(OverlayCanvas& canvas) {
    bool clipped = false;
    for (const UiDrawBatch& b : drawList.batches) {
        if (b.clipped || clipped) canvas.SetClip(b.clipped ? &b.clip : nullptr);
        clipped = b.clipped;
        canvas.DrawTriangles(b.texture, {drawList.vertices.data() + b.firstVertex, b.vertexCount},
                             {drawList.indices.data() + b.firstIndex, b.indexCount});
    }
    if (clipped) canvas.SetClip(nullptr);
}

void UiSystem::Layout(Scene& scene) {
    const Vector2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    auto& list = CanvasList::Of(scene).canvases;
    // Roots first: a nested canvas takes its scale from the one above it.
    for (Canvas* c : list)
        if (c->IsRootCanvas()) c->Layout(screen);
    for (Canvas* c : list)
        if (!c->IsRootCanvas()) c->Layout(screen);
}

void UiSystem::SampleInput() {
    Scene* scene = Scene::Active();
    if (!scene) return;
    Layout(*scene);
    router.Route(*scene);
}

void UiSystem::UpdateVisibility(Scene& scene) {
    AttachToRenderer();  // in case the render system was added after this one
    BuildDrawList(scene);
}

void UiSystem::BuildDrawList(Scene& scene) { renderer.Build(scene, drawList); }

void UiSystem::SceneUnloading(Scene&) {
    DetachFromRenderer();
    router.Reset();
    drawList.Clear();
}

}  // namespace bf
