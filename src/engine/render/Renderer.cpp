#include "engine/render/Renderer.h"

#include "engine/core/SceneObject.h"
#include "engine/render/RenderWorld.h"

namespace bf {

void Renderer::OnEnable() { RenderWorld::Of(Owner().GetScene()).Add(*this); }

void Renderer::OnDisable() {
    RenderWorld::Of(Owner().GetScene()).Remove(*this);
    // A disabled renderer is seen by no camera; the next pass starts from unseen.
    visible = false;
    cameraMask = 0;
}

}  // namespace bf
