#pragma once
// An RGBA8 image kept on the CPU; the GL backend uploads it on first use and after MarkChanged().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/ResourceId.h"

namespace bf {

enum class TextureFilter { Linear, Nearest };

class Texture {
public:
    Texture() = default;
    Texture(int width, int height, std::string name = {});

    // A PNG (or any image stb reads); null with the reason logged when unreadable.
    static std::shared_ptr<Texture> Load(const std::string& path);
    // A 1x1 texture of one colour.
    static std::shared_ptr<Texture> Solid(const Color& c);

    std::string name;
    TextureFilter filter = TextureFilter::Linear;
    bool repeat = false;  // wrap instead of clamping at the edges
    bool mipmaps = false; // smoother when drawn small; costly for textures that change often

    int Width() const { return width; }
    int Height() const { return height; }
    // Rows bottom-up, four bytes per pixel.
    const std::vector<uint8_t>& Pixels() const { return pixels; }
    std::vector<uint8_t>& MutablePixels() { return pixels; }
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);

    void MarkChanged() { ++version; }
    uint32_t Version() const { return version; }
    uint64_t Id() const { return id.Value(); }

private:
    ResourceId id;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    uint32_t version = 1;
};

}  // namespace bf
