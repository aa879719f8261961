#pragma once
// The render system: the visibility pass and the drawing of every frame. The same game code runs
// three ways:
//   Window     a desktop window (SDL2, OpenGL 3.3 core or ES 3.0), vsync, F11 full screen;
//   Offscreen  SDL's offscreen driver and Mesa: frames drawn into framebuffers, readable as
//              pixels and PNG screenshots, nothing shown;
//   Headless   no GL at all: nothing is drawn, but cameras, visibility and the screen size
//              behave exactly as in the other two.
// Per frame (after AfterUpdate): every enabled renderer is tested against every enabled camera;
// OnVisibilityChanged(bool) reaches the behaviours of a renderer's object when its visibility
// changes, then the renderer's VisibilityChanged event its subscribers. Then (not headless): shadow map, opaque world (props sharing mesh and material
// instanced together), transparent world and sprites far to near, post-processing volumes,
// overlays (the UI), and the window's swap.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/render/RenderOverlay.h"

namespace bf {

class Window;
class Scene;
class Renderer;
class RenderBackend;
struct RenderFrame;

enum class RenderMode { Window, Offscreen, Headless };

struct RenderStats {
    int drawCalls = 0;        // 3-D draw calls of the last frame, shadow pass included
    int shadowDrawCalls = 0;
    int instances = 0;        // meshes drawn through instanced calls
    int triangles = 0;
    int overlayDrawCalls = 0;
    int visibleRenderers = 0;  // seen by at least one camera
};

class RenderSystem : public EngineSystem {
public:
    // Window and Offscreen make their own window unless one is given (it must outlive the
    // system). Null, with the reason logged, when no GL context can be had. Headless never fails.
    // The screen (Screen::Width/Height) becomes width x height (the window's size in pixels).
    static std::unique_ptr<RenderSystem> Create(RenderMode mode, int width = 1280, int height = 720,
                                                Window* window = nullptr);
    ~RenderSystem() override;

    RenderMode Mode() const { return mode; }
    // The window drawn into; null when headless. Hand it to InputSystem.
    Window* GetWindow() const { return window; }

    void SceneCreated(Scene& scene) override;
    void SceneUnloading(Scene& scene) override;
    void UpdateVisibility(Scene& scene) override;
    void Render(Scene& scene) override;

    // The last rendered frame as a PNG. False (and logged) when headless, before the first frame
    // or when the file cannot be written.
    bool CaptureScreenshot(const std::string& path);
    // The last rendered frame, rows from the top, four bytes per pixel.
    bool ReadPixels(std::vector<Color32>& out, int& width, int& height);

    // Overlays draw in ascending order after post-processing, each frame that is drawn. The
    // overlay must be removed before it is destroyed.
    void AddOverlay(IRenderOverlay* overlay, int order = 0);
    void RemoveOverlay(IRenderOverlay* overlay);

    const RenderStats& Stats() const { return stats; }
    // Waits until the GPU has drawn everything submitted (benchmarks, timing).
    void WaitForGpu();

    bool shadowsEnabled = true;
    int shadowMapSize = 2048;  // pixels per side
    // The 3-D view is drawn at this part of the screen's pixels (0.25..1) and stretched to the
    // screen; the UI stays sharp at the full size. Phones trade detail for frame time with it.
    float renderScale = 1;

private:
    RenderSystem(RenderMode mode, std::unique_ptr<Window> ownWindow, Window* window, std::unique_ptr<RenderBackend> backend);
    void NotifyVisibility(Renderer& r, bool visible);
    void BuildFrame(Scene& scene);

    RenderMode mode;
    std::unique_ptr<Window> ownWindow;
    Window* window;
    std::unique_ptr<RenderBackend> backend;
    std::unique_ptr<RenderFrame> frame;
    struct OverlayEntry {
        IRenderOverlay* overlay;
        int order;
    };
    std::vector<OverlayEntry> overlays;
    std::vector<IRenderOverlay*> overlayList;  // in drawing order
    std::vector<Ref<Renderer>> changed;  // visibility changes of this frame, reused
    RenderStats stats;
};

}  // namespace bf
