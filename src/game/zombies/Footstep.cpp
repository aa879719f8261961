/*
 * Turns the Step event of a walking clip into a sound on an audio source, drawing from a private
 * random stream when ownRandom is set.
 */
#include "game/zombies/Footstep.h"

#include "engine/audio/AudioSource.h"
#include "engine/data/TypeRegistry.h"
#include "game/core/Sound.h"

namespace bf {

void Footstep::OnCreate() {
    if (!source) source = GetComponent<AudioSource>();
}

void Footstep::Step(const std::string&) {
    AudioSource* s = source.Get();
    // Without a sound or an active source the step is silent.
    if (!sound || !s || !s->IsActiveAndEnabled()) return;
    if (ownRandom) sound->Play(*s, random);
    else sound->Play(*s);
}

void Footstep::Describe(TypeBuilder<Footstep>& t) {
    t.Field("sound", &Footstep::sound)
        .Field("source", &Footstep::source)
        .Field("ownRandom", &Footstep::ownRandom)
        .Method("Step", &Footstep::Step);
}

}  // namespace bf
