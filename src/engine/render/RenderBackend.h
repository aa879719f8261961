#pragma once
// What draws a built frame: the GL backend, or nothing at all when headless.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/RenderOverlay.h"
#include "engine/render/RenderSystem.h"

namespace bf {

struct RenderFrame;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual bool HasGpu() const = 0;
    // Draws the frame into the frame's target; counts into stats.
    virtual void DrawFrame(const RenderFrame& frame, RenderStats& stats) = 0;
    // Draws the overlays over the frame just drawn.
    virtual void DrawOverlays(const std::vector<IRenderOverlay*>& overlays, RenderStats& stats) = 0;
    // Shows the frame (window) or keeps it for reading (off-screen).
    virtual void Present() = 0;
    // The last frame, rows from the top.
    virtual bool ReadPixels(std::vector<Color32>& out, int& width, int& height) = 0;
    // Returns once the GPU has finished everything submitted.
    virtual void Finish() = 0;
};

class NullBackend : public RenderBackend {
public:
    bool HasGpu() const override { return false; }
    void DrawFrame(const RenderFrame&, RenderStats&) override {}
    void DrawOverlays(const std::vector<IRenderOverlay*>&, RenderStats&) override {}
    void Present() override {}
    bool ReadPixels(std::vector<Color32>&, int&, int&) override { return false; }
    void Finish() override {}
};

// Null, with the reason logged, when shaders or framebuffers cannot be made.
std::unique_ptr<RenderBackend> CreateGlBackend(Window& window, int shadowMapSize);

}  // namespace bf
