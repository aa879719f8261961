#pragma once
// Base of everything that draws into the 3-D view. A renderer joins its scene's render world
// while enabled; the render system tests its world bounds against every enabled camera each
// frame and reports changes through OnVisibilityChanged on the behaviours of its object.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Bounds.h"
#include "engine/render/Material.h"

namespace bf {

class RenderWorld;

class Renderer : public Behaviour {
public:
    std::shared_ptr<Material> material;  // shared; null draws with Material::Default()
    bool castShadows = true;
    bool receiveShadows = true;

    // World-space box around what this renderer draws.
    virtual bf::Bounds Bounds() const = 0;
    // Seen by at least one enabled camera in the last visibility pass.
    bool IsVisible() const { return visible; }
    const Material& GetMaterial() const { return material ? *material : *Material::Default(); }

    void OnEnable() override;
    void OnDisable() override;

protected:
    Renderer() = default;

private:
    friend class RenderWorld;
    friend class RenderSystem;
    bool visible = false;
    int worldIndex = -1;  // slot in the render world, -1 when not registered
};

}  // namespace bf
