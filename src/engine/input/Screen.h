#pragma once
// The screen the game draws on: set by the window, or by the headless run's virtual size.
namespace bf {

class Screen {
public:
    static int Width() { return width; }    // pixels
    static int Height() { return height; }  // pixels
    static float Dpi() { return dpi; }      // dots per inch
    // Height over width, as the game's layout code uses it.
    static float Aspect() { return width > 0 ? static_cast<float>(height) / static_cast<float>(width) : 0.0f; }

    // Sizes below one pixel are raised to one.
    static void SetSize(int w, int h) {
        width = w > 0 ? w : 1;
        height = h > 0 ? h : 1;
    }
    static void SetDpi(float value) { dpi = value > 1 ? value : 96.0f; }

private:
    static inline int width = 1280;
    static inline int height = 720;
    static inline float dpi = 96;
};

}  // namespace bf
