#pragma once
// The band across the level where the player must stay: every frame he stands in it counts for
// the stay-at-position goal, and its marker rises or sinks to show whether he is inside.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

class Transform;
template <class T>
class TypeBuilder;

class GoalZone : public Behaviour {
public:
    float radius = 2;  // metres: half the zone's depth along z
    Ref<Transform> hightlight;
    float insideHighlightYPos = 0;   // metres, local
    float outsideHighlightYPos = 0;  // metres, local
    float reactSpeed = 4;            // fraction per second

    bool PlayerInside() const;

    void Update() override;

    static void Describe(TypeBuilder<GoalZone>& t);
};

}  // namespace bf
