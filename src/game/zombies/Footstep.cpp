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
    if (sound && s && s->IsActiveAndEnabled()) sound->Play(*s);
}

void Footstep::Describe(TypeBuilder<Footstep>& t) {
    t.Field("sound", &Footstep::sound).Field("source", &Footstep::source).Method("Step", &Footstep::Step);
}

}  // namespace bf
