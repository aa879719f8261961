#pragma once
// The UI's part in the frame. Add it after the InputSystem: in the input phase it fits the
// canvases to the screen and routes the pointers (so handlers run before OnStart and Update);
// after AfterUpdate it gathers the frame's UI into a draw list, which the renderer draws over
// the post-processed view. Headless runs build the same list.
#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRenderer.h"

namespace bf {

class UiSystem : public EngineSystem {
public:
    UiSystem();
    ~UiSystem() override;

    void SampleInput() override;
    void UpdateVisibility(Scene& scene) override;
    void SceneUnloading(Scene& scene) override;

    // Fits every root canvas of the scene to the screen (Screen::Width/Height).
    static void Layout(Scene& scene);
    // Rebuilds the draw list now (tests; the frame does it after AfterUpdate).
    void BuildDrawList(Scene& scene);

    PointerRouter& Router() { return router; }
    const UiDrawList& DrawList() const { return drawList; }

private:
    PointerRouter router;
    UiRenderer renderer;
    UiDrawList drawList;
};

}  // namespace bf
