#pragma once
#include "sprites/SpriteRecipe.h"

#include <cstdint>
#include <vector>

namespace bf::assetgen {

// RGBA pixels, rows top to bottom, straight alpha. Edges are anti-aliased by supersampling the
// distance field where it crosses a pixel.
std::vector<uint8_t> Rasterize(const SpriteRecipe& sprite);

}  // namespace bf::assetgen
