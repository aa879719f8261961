#pragma once
// The scene's sun: a directional light shining along its object's +z, with the ambient light
// that fills what it does not reach, and the shadow it casts.
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace bf {

class Light : public Behaviour {
public:
    Color color = Color::white;
    float intensity = 1;
    Color ambientColor{0.38f, 0.4f, 0.45f, 1};
    bool shadows = true;
    float shadowStrength = 0.75f;  // 0: no darkening, 1: black shadows
    float shadowDistance = 40;     // world units around the main camera's view that get shadows

    // The direction the light travels, world space.
    Vector3 Direction() const;

    // The active scene's first enabled light; null when there is none.
    static Light* Main();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace bf
