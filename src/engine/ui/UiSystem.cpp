#include "engine/ui/UiSystem.h"

#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"

namespace bf {

UiSystem::UiSystem() {
    drawList.vertices.reserve(4096);
    drawList.indices.reserve(8192);
    drawList.batches.reserve(64);
}

UiSystem::~UiSystem() = default;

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

void UiSystem::UpdateVisibility(Scene& scene) { BuildDrawList(scene); }

void UiSystem::BuildDrawList(Scene& scene) { renderer.Build(scene, drawList); }

void UiSystem::SceneUnloading(Scene&) {
    router.Reset();
    drawList.Clear();
}

}  // namespace bf
