#pragma once
// Plays a footstep at each Step event of the walking clips (zombies and people alike).
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Random.h"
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
    // The archer's steps pick clip and pitch from a stream of their own: walking more or less
    // must not change what a seeded run's zombies do.
    bool ownRandom = false;

    void OnCreate() override;
    // The clip passes the foot ("left" or "right"); both sound alike.
    void Step(const std::string& foot);

    static void Describe(TypeBuilder<Footstep>& t);

private:
    RandomStream random{0x57e9};
};

}  // namespace bf
