#pragma once
// What zombies walk to: the player and each escorted survivor. The owner says whether it can be
// eaten (it is dead).
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace bf {

template <class T>
class TypeBuilder;

class ZombieTarget : public Behaviour {
public:
    Ref<Transform> hips;  // the point zombies walk to; the object itself without one
    std::function<bool()> Eatable;

    Vector3 HipsPosition() const;

    static void Describe(TypeBuilder<ZombieTarget>& t);
};

}  // namespace bf
