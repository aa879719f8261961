#pragma once
// The UI's part in the frame. Add it after the InputSystem: in the input phase it fits the
// canvases to the screen and routes the pointers (so handlers run before OnStart and Update);
// after AfterUpdate it gathers the frame's UI into a draw list, which the renderer draws over
// the post-processed view. Headless runs build the same list.
#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/render/RenderOverlay.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRenderer.h"

namespace bf {

class RenderSystem;

class UiSystem : public EngineSystem, public IRenderOverlay {
public:
    UiSystem();
    ~UiSystem() override;

    void SampleInput() override;
    void UpdateVisibility(Scene& scene) override;
    void SceneCreated(Scene& scene) override;
    void SceneUnloading(Scene& scene) override;
    // Draws the last built draw list (the render system calls it after post-processing).
    void DrawOverlay(OverlayCanvas& canvas) override;

    // Fits every root canvas of the scene to the screen (Screen::Width/Height).
    static void Layout(Scene& scene);
    // Rebuilds the draw list now (tests; the frame does it after AfterUpdate).
    void BuildDrawList(Scene& scene);

    PointerRouter& Router() { return router; }
    const UiDrawList& DrawList() const { return drawList; }

private:
    // Joins the engine's render system, if it has one, as an overlay.
    void AttachToRenderer();
    void DetachFromRenderer();

    RenderSystem* overlayHost = nullptr;  // registered with while a scene is loaded
    PointerRouter router;
    UiRenderer renderer;
    UiDrawList drawList;
};

}  // namespace bf
