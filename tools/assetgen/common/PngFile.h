#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace bf::assetgen {

// Writes an RGBA image, rows top to bottom, straight (not premultiplied) alpha.
void WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace bf::assetgen
