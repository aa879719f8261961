#pragma once
#include <filesystem>
#include <vector>

namespace bf::assetgen {

// Writes 16-bit PCM WAV; `samples` are interleaved floats in [-1, 1].
void WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int channels, int sampleRate);

}  // namespace bf::assetgen
