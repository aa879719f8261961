#pragma once

namespace bf {

// Which picture a rising gain bubble shows; indexes Xp::bubbleSprites.
enum class BubbleType { One = 0, Two = 1, Five = 2, PercentFive = 3 };

}  // namespace bf
