/*
 * Feeds frame time to the goal while the player's hips are inside the band, and eases the marker
 * between its two heights. One reading of PlayerInside per frame serves both.
 */
#include "game/missions/GoalZone.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/TypeRegistry.h"
#include "game/missions/GoalBase.h"
#include "game/player/Player.h"

namespace bf {

// Both edges count: a zone at z 10 with radius 2 takes hips from 8 to 12.
bool GoalZone::PlayerInside() const {
    // The zone is a band across the level: only z counts.
    return std::fabs(Player::HipsPosition().z - GetTransform().Position().z) <= radius;
}

void GoalZone::Update() {
    const bool inside = PlayerInside();
    // Adding the frame's seconds makes the count independent of the frame rate; a goal of another
    // kind ignores it.
    if (inside)
        if (GoalBase* goal = GoalBase::Instance.Get()) goal->AddValue(GoalType::StayAtPosition, Time::deltaTime);
    if (Transform* marker = hightlight.Get()) {
        const Vector3 target(0, inside ? insideHighlightYPos : outsideHighlightYPos, 0);
        // At 4 per second a frame of 0.1 s covers 0.4 of the distance left. The clamp keeps frames
        // longer than 0.25 s from overshooting.
        marker->SetLocalPosition(Lerp(marker->LocalPosition(), target, Clamp01(Time::deltaTime * reactSpeed)));
    }
}

void GoalZone::Describe(TypeBuilder<GoalZone>& t) {
    t.Field("radius", &GoalZone::radius)
        .Field("hightlight", &GoalZone::hightlight)
        .Field("insideHighlightYPos", &GoalZone::insideHighlightYPos)
        .Field("outsideHighlightYPos", &GoalZone::outsideHighlightYPos)
        .Field("reactSpeed", &GoalZone::reactSpeed);
}

}  // namespace bf
