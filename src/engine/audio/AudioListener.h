#pragma once
// The ears of the scene, usually on the camera. Of several enabled listeners the one enabled last
// hears; the AudioSystem follows its transform at every frame end.
#include "engine/core/Behaviour.h"

namespace bf {

template <class T>
class TypeBuilder;

class AudioListener : public Behaviour {
public:
    ~AudioListener() override;

    // The listener that hears, or null.
    static AudioListener* Active();

    static void Describe(TypeBuilder<AudioListener>& t);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace bf
