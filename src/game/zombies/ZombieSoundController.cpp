/*
 * Plays a zombie's sounds through one AudioSource that OnCreate adds to its object. A countdown
 * chains the groans: Update runs it down, and OnTakeFromPool plays the next one and resets it to
 * the clip's length. Death pushes the countdown far out, until the next take from the pool.
 */
#include "game/zombies/ZombieSoundController.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/SmartInvoke.h"
#include "game/core/Sound.h"

namespace bf {

void ZombieSoundController::OnCreate() {
    AudioSource& s = Owner().AddComponent<AudioSource>();
    s.playOnAwake = false;
    ExtensionMethods::SetDefaults(s);
    source = &s;
}

void ZombieSoundController::Attack(float delay) {
    // The call outlives nothing it needs: a reference that reads null once the zombie is gone.
    Ref<ZombieSoundController> self(this);
    SmartInvoke::Invoke(
        [self] {
            if (ZombieSoundController* c = self.Get()) c->PlayAttack();
        },
        delay, "", false);
}

void ZombieSoundController::PlayAttack() {
    if (attackSound && source) attackSound->Play(*source);
}

void ZombieSoundController::Hit() {
    if (hitSound && source) hitSound->Play(*source);
}

void ZombieSoundController::Death() {
    AudioSource* s = source.Get();
    if (s) s->Stop();
    // About eleven and a half days in seconds, so Update starts no groan on a dead zombie.
    timeToNextAmbSound = 1000000;
    if (deathSound && s) deathSound->Play(*s);
}

void ZombieSoundController::OnTakeFromPool() {
    AudioSource* s = source.Get();
    const AudioClip* clip = ambSound && s ? ambSound->Play(*s) : nullptr;
    // With no clip to time by, the next try comes after one second instead of on each frame.
    timeToNextAmbSound = clip ? clip->Length() : 1;
}

void ZombieSoundController::Update() {
    timeToNextAmbSound -= Time::deltaTime;
    // Reused as the start of a groan, so whatever is added to OnTakeFromPool also runs between
    // groans.
    if (timeToNextAmbSound <= 0) OnTakeFromPool();
}

void ZombieSoundController::Describe(TypeBuilder<ZombieSoundController>& t) {
    t.Field("ambSound", &ZombieSoundController::ambSound)
        .Field("attackSound", &ZombieSoundController::attackSound)
        .Field("hitSound", &ZombieSoundController::hitSound)
        .Field("deathSound", &ZombieSoundController::deathSound);
}

}  // namespace bf
