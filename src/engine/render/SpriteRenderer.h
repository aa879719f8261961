#pragma once
// A sprite drawn as a quad in the world: in the object's x-y plane (facing along its -z), or
// turned towards the camera when billboarded. Sprites are transparent and drawn after the
// opaque world, far to near.
#include <memory>

#include "engine/core/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace bf {

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<const Sprite> sprite;
    Color color = Color::white;  // multiplies the sprite; alpha fades it
    bool flipX = false, flipY = false;
    bool billboard = false;      // always faces the camera that draws it
    int sortingOrder = 0;        // among sprites at the same depth, higher draws later

    SpriteRenderer() : Renderer(RendererKind::Sprite) { castShadows = false; }

    bf::Bounds Bounds() const override;
    // The four corners in world space (bottom-left, bottom-right, top-right, top-left) when
    // seen by a camera at cameraRotation (used for billboards).
    void Corners(const Quaternion& cameraRotation, Vector3 out[4]) const;
};

}  // namespace bf
