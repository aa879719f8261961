#pragma once
// Base of everything that draws into the 3-D view. A renderer joins its scene's render world
// while enabled; the render system tests its world bounds against every enabled camera each
// frame and reports changes through OnVisibilityChanged on the behaviours of its object and
// through the VisibilityChanged event, which any behaviour may subscribe to (a character's root
// watching its skinned body).
//
// A renderer may draw with a colour of its own instead of its material's (hit flashes, a burnt
// look, a lit or a locked marker) and glow by an emission strength: the shared material is never
// copied or changed, and renderers whose overrides match still batch together.
#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Bounds.h"
#include "engine/core/Event.h"
#include "engine/render/Material.h"

namespace bf {

class RenderWorld;

enum class RendererKind : uint8_t { Mesh, Skinned, Sprite, Particles, Other };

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

    // The renderer's own colour, drawn instead of the material's while useOwnColor is on.
    bool useOwnColor = false;
    Color ownColor = Color::white;
    // Adds the drawn colour times this strength on top of lighting: 0 none, 1 full glow.
    float emission = 0;

    // The colour drawn: the renderer's own when set, else the material's.
    Color GetColor() const { return useOwnColor ? ownColor : GetMaterial().color; }
    void SetColor(const Color& c) {
        ownColor = c;
        useOwnColor = true;
    }
    // Back to the material's colour.
    void ResetColor() { useOwnColor = false; }
    bool HasColorOverride() const { return useOwnColor; }

    // Raised after the OnVisibilityChanged hooks, with the new visibility.
    Event<bool> VisibilityChanged;

    // Join and leave the render world: a renderer that overrides these calls them first.
    void OnEnable() override;
    void OnDisable() override;

    RendererKind Kind() const { return kind; }

protected:
    explicit Renderer(RendererKind k = RendererKind::Other) : kind(k) {}

private:
    friend class RenderWorld;
    friend class RenderSystem;
    friend class FrameBuilder;
    bool visible = false;
    uint32_t cameraMask = 0;  // bit i: seen by the i-th camera of the last visibility pass
    int worldIndex = -1;  // slot in the render world, -1 when not registered
    RendererKind kind;
    bf::Bounds cachedBounds;  // world bounds of the last visibility pass
    int boundsFrame = -1;     // frame they were taken in
};

}  // namespace bf
