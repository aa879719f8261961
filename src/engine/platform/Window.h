#pragma once
// The game's window and its OpenGL context (SDL2). Desktop asks for OpenGL 3.3 core and falls
// back to OpenGL ES 3.0; with `offscreen` SDL's offscreen driver gives a context and no visible
// window (renders go to framebuffer objects and are read back).
#include <functional>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace bf {

struct WindowDef {
    std::string title = "Bowfront";
    int width = 1280;   // pixels
    int height = 720;   // pixels
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    bool offscreen = false;  // SDL's offscreen video driver: GL without a display
    bool preferGles = false; // try OpenGL ES 3.0 before desktop GL
};

// Receives every SDL event the window pumps (input, window changes).
class IWindowEventListener {
public:
    virtual ~IWindowEventListener() = default;
    virtual void OnWindowEvent(const SDL_Event& event) = 0;
};

class Window {
public:
    // Null, with the reason logged, when no window or no GL context can be made.
    static std::unique_ptr<Window> Create(const WindowDef& def);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Polls every pending event: handles close, focus, size and F11 (full screen) itself, then
    // hands each event to the listener (may be null).
    void PumpEvents(IWindowEventListener* listener);
    void SwapBuffers();
    void MakeCurrent();

    // Size in pixels of what GL draws into.
    int Width() const { return width; }
    int Height() const { return height; }
    // Size in the window system's units (mouse coordinates); equal to pixels without scaling.
    int LogicalWidth() const { return logicalWidth; }
    int LogicalHeight() const { return logicalHeight; }
    float Dpi() const { return dpi; }
    bool IsGles() const { return gles; }
    bool IsOffscreen() const { return offscreen; }
    // The swap waits for the display's refresh.
    bool VsyncOn() const { return vsync; }
    // The display's refresh rate in hertz; 0 when the system does not say.
    int RefreshRate() const;
    // "4.5 (Core Profile) Mesa ..." and the like.
    const std::string& GlVersion() const { return glVersion; }
    // The OpenGL function lookup for loaders that need one.
    static void* GetProcAddress(const char* name);

    bool IsFullscreen() const { return fullscreen; }
    void SetFullscreen(bool value);
    bool HasFocus() const { return focused; }
    bool CloseRequested() const { return closeRequested; }
    // The request was handled (the player chose to stay).
    void ClearCloseRequest() { closeRequested = false; }

    // Focus lost (false) and gained (true): the app pauses the engine.
    std::function<void(bool focused)> onFocusChanged;
    // The player closed the window (or the system asked to quit).
    std::function<void()> onCloseRequested;
    // The drawable size changed, in pixels.
    std::function<void(int width, int height)> onResized;

private:
    Window() = default;
    void RefreshSize();

    SDL_Window* window = nullptr;
    void* context = nullptr;
    int width = 0, height = 0;
    int logicalWidth = 0, logicalHeight = 0;
    float dpi = 96;
    bool gles = false;
    bool offscreen = false;
    bool vsync = false;
    bool fullscreen = false;
    bool focused = true;
    bool closeRequested = false;
    std::string glVersion;
};

}  // namespace bf
