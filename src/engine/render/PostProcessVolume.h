#pragma once
// A full-screen effect over the 3-D view, under the UI, scaled by weight: a coloured vignette
// closing in from the edges and the colour draining out of the picture. The low-health look is
// a red one of these driven by the player's health.
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace bf {

class PostProcessVolume : public Behaviour {
public:
    float weight = 0;                     // 0..1 (values outside are clamped when drawn)
    Color vignetteColor{0.55f, 0, 0, 1};
    float vignetteIntensity = 0.85f;      // 0..1: how much of the edge takes the colour at weight 1
    float vignetteSmoothness = 0.45f;     // 0..1: how far the vignette reaches in
    float desaturation = 0.75f;           // 0..1: colour lost at weight 1

    void OnEnable() override;
    void OnDisable() override;
};

// The effect of all enabled volumes, each scaled by its weight.
struct PostProcessParams {
    Color vignetteColor{0, 0, 0, 1};
    float vignette = 0;      // 0..1
    float smoothness = 0.45f;
    float desaturation = 0;  // 0..1
    bool Active() const { return vignette > 0.001f || desaturation > 0.001f; }
};

}  // namespace bf
