/*
 * Copies the target's position and rotation, with the offsets added, onto this object's own
 * transform in AfterUpdate; while there is no target the object stays where it is.
 */
#include "game/player/Follower.h"

#include "engine/data/TypeRegistry.h"

namespace bf {

void Follower::AfterUpdate() {
    const Transform* t = target.Get();
    if (!t) return;
    const Vector3 p = t->Position() + t->Right() * linearOffset.x + t->Up() * linearOffset.y + t->Forward() * linearOffset.z;
    GetTransform().SetPositionAndRotation(p, t->Rotation() * rotationOffset);
}

void Follower::Describe(TypeBuilder<Follower>& t) {
    t.Field("target", &Follower::target)
        .Field("rotationOffset", &Follower::rotationOffset)
        .Field("linearOffset", &Follower::linearOffset);
}

}  // namespace bf
