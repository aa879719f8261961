#pragma once
// Smooth two-dimensional gradient noise for wobble, flicker and terrain-like variation.

namespace bf {

// Gradient noise at (x, y) in [0, 1]: smooth, the same for the same input on every run, about
// 0.5 on whole-number coordinates, one feature per unit. Non-finite input gives 0.5.
float PerlinNoise(float x, float y);

}  // namespace bf
