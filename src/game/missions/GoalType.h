#pragma once

namespace bf {

// What a mission counts towards its goal.
enum class GoalType { Kills = 0, StayAtPosition = 1, Escort = 2 };

}  // namespace bf
