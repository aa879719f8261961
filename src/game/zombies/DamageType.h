#pragma once

namespace bf {

// The body part a hit landed on.
enum class DamageType { Other = 0, Head = 1, RightLeg = 2, LeftLeg = 3 };

// First: lame speed; Second: got up once and runs; Dead: final.
enum class EnemyPhase { First = 0, Second = 1, Dead = 2 };

}  // namespace bf
