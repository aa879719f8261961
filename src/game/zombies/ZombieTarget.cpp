/*
 * Gives the point zombies walk to, falling back to the object's own position when hips reads null.
 */
#include "game/zombies/ZombieTarget.h"

#include "engine/data/TypeRegistry.h"

namespace bf {

Vector3 ZombieTarget::HipsPosition() const {
    const Transform* h = hips.Get();
    return h ? h->Position() : GetTransform().Position();
}

void ZombieTarget::Describe(TypeBuilder<ZombieTarget>& t) { t.Field("hips", &ZombieTarget::hips); }

}  // namespace bf
