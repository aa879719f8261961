#pragma once
// Keeps the player from walking through a zombie: while enabled, a player closer than wallWidth is
// put back at the zombie's edge on his own side of the play line.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace bf {

template <class T>
class TypeBuilder;

class PlayerWall : public Behaviour {
public:
    float wallWidth = 0.5f;  // metres
    static inline Ref<Transform> target;  // the player's transform

    void OnStart() override;
    void AfterUpdate() override;

    static void Describe(TypeBuilder<PlayerWall>& t);
};

}  // namespace bf
