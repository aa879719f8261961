#pragma once
// The ears of the scene, usually on the camera. Of several enabled listeners the one enabled last
// hears; the AudioSystem follows its transform at every frame end.
#include "engine/core/Behaviour.h"

namespace bf {

class AudioListener : public Behaviour {
public:
    ~AudioListener() override;

    // The listener that hears, or null.
    static AudioListener* Active();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace bf
