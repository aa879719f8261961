#pragma once
// Turns a scene's render world into a RenderFrame: per camera the renderers in view, opaque ones
// grouped by material and mesh (one instanced batch per group), transparent ones and sprites far
// to near; the light and its shadow casters; the post-processing of all volumes.
#include "engine/render/Frustum.h"
#include "engine/render/RenderFrame.h"

namespace bf {

class RenderWorld;

class FrameBuilder {
public:
    struct Settings {
        bool shadows = true;
        int shadowMapSize = 2048;
        float renderScale = 1;  // of the screen's pixels for the 3-D view
    };
    struct CameraCull {
        FrustumPlanes planes;
        uint32_t mask = 0;
    };
    // world may be null: an empty frame.
    static void Build(RenderWorld* world, const Settings& settings, RenderFrame& out);
};

}  // namespace bf
