#pragma once
// Plays a footstep at each Step event of the walking clips (zombies and people alike).
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

class AudioSource;
class Sound;
template <class T>
class TypeBuilder;

class Footstep : public Behaviour {
public:
    Sound* sound = nullptr;
    Ref<AudioSource> source;  // the object's own source when not set

    void OnCreate() override;
    // The clip passes the foot ("left" or "right"); both sound alike.
    void Step(const std::string& foot);

    static void Describe(TypeBuilder<Footstep>& t);
};

}  // namespace bf
