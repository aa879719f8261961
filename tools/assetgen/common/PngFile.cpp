/*
 * Checks that the pixel buffer holds exactly four bytes per pixel before passing it to stb, and
 * reports a bad size or a failed write as a GenError.
 */
#include "common/PngFile.h"

#include "common/Error.h"

#include <stb/stb_image_write.h>

namespace bf::assetgen {

void WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        throw GenError(file.string() + ": bad image size");
    if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4))
        throw GenError(file.string() + ": cannot write");
}

}  // namespace bf::assetgen
