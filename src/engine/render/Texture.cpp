/*
 * Creates, loads and edits CPU-side images of four bytes per pixel. Edits through SetPixel raise
 * the version by themselves, while writes through MutablePixels need a MarkChanged call from the
 * writer.
 */
#include "engine/render/Texture.h"

#include <stb/stb_image.h>

#include <cstring>

#include "engine/core/Log.h"

namespace bf {

// Negative sizes become 0, and a new image is opaque white. The pixel count uses the clamped
// members, which works because width and height are declared before pixels.
Texture::Texture(int w, int h, std::string textureName)
    : name(std::move(textureName)), width(w > 0 ? w : 0), height(h > 0 ? h : 0),
      pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255) {}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // Our pixel rows run bottom-up like GL's.
    stbi_set_flip_vertically_on_load_thread(1);
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    // The flip setting belongs to the thread and outlasts the call, so it is switched off again
    // for other users of stb on this thread.
    stbi_set_flip_vertically_on_load_thread(0);
    if (!data) {
        LogError("{}: cannot read image ({})", path, stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        return nullptr;
    }
    auto t = std::make_shared<Texture>(w, h, path);
    // Asking stb for 4 channels makes its buffer w * h * 4 bytes whatever the file holds, which
    // matches the size of pixels.
    std::memcpy(t->pixels.data(), data, t->pixels.size());
    stbi_image_free(data);
    return t;
}

std::shared_ptr<Texture> Texture::Solid(const Color& c) {
    auto t = std::make_shared<Texture>(1, 1);
    t->SetPixel(0, 0, Color32::FromColor(c));
    return t;
}

Color32 Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Writes outside the image are dropped and leave the version alone.
void Texture::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
    MarkChanged();
}

}  // namespace bf
