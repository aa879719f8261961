/*
 * Opens an SDL window with an OpenGL context, pumps its events and reports close, focus and size
 * changes through callbacks. Create works in a fixed order: video subsystem, framebuffer
 * attributes, window, context, swap interval, first measurement. When a step after the first
 * fails, the half-built object is destroyed and its destructor releases what exists so far. Later
 * size changes, whether from the system or a full screen switch, go through RefreshSize, which
 * stores the new sizes before it calls onResized.
 */
#include "engine/platform/Window.h"

#include "engine/platform/GlHeaders.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace bf {

namespace {

struct ContextRequest {
    bool gles;
    int major, minor;
};

// SDL keeps these attributes globally and reads them when a context is created, so each attempt
// sets all three again; otherwise the second would inherit the first one's profile. Null means
// this version was refused.
void* TryContext(SDL_Window* window, const ContextRequest& r) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, r.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, r.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, r.minor);
    return SDL_GL_CreateContext(window);
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowDef& def) {
    // SDL picks its video driver while the subsystem starts, so the hint has to come first.
    // Override priority makes it win over an environment variable.
    if (def.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        LogError("Window: cannot start the video system: {}", SDL_GetError());
        return nullptr;
    }
    // From here on an early return runs the destructor, which balances the SDL_InitSubSystem
    // above. The failed start returns before this object exists, so it does not quit.
    std::unique_ptr<Window> w(new Window());
    w->offscreen = def.offscreen;

    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Desktop attributes must be set before the window exists for some drivers.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, def.preferGles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (def.fullscreen && !def.offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Each side falls back on its own: a request of 0x600 opens 1280x600.
    const int width = def.width > 0 ? def.width : 1280;
    const int height = def.height > 0 ? def.height : 720;
    w->window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->window) {
        LogError("Window: cannot open a {}x{} window: {}", width, height, SDL_GetError());
        return nullptr;  // the destructor quits the video system
    }

    const ContextRequest desktop{false, 3, 3}, mobile{true, 3, 0};
    const ContextRequest order[2] = {def.preferGles ? mobile : desktop, def.preferGles ? desktop : mobile};
    for (const ContextRequest& r : order) {
        w->context = TryContext(w->window, r);
        if (w->context) {
            w->gles = r.gles;
            break;
        }
    }
    if (!w->context) {
        LogError("Window: no OpenGL 3.3 or OpenGL ES 3.0 context: {}", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window, w->context);
    // The swap interval applies to the current context, so this must follow SDL_GL_MakeCurrent.
    if (SDL_GL_SetSwapInterval(def.vsync ? 1 : 0) != 0 && def.vsync && !def.offscreen)
        LogWarning("Window: vsync unavailable: {}", SDL_GetError());
    // Read back from SDL instead of copied from the request, so a refused vsync shows as off.
    w->vsync = !def.offscreen && SDL_GL_GetSwapInterval() != 0;
    const GLubyte* version = glGetString(GL_VERSION);
    w->glVersion = version ? reinterpret_cast<const char*>(version) : "unknown";
    w->fullscreen = def.fullscreen && !def.offscreen;
    float ddpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 1) w->dpi = ddpi;
    w->RefreshSize();
    LogInfo("Window: {}x{} pixels, {}{}{}", w->width, w->height, w->gles ? "" : "OpenGL ", w->glVersion,
            w->offscreen ? " (off-screen)" : "");
    return w;
}

Window::~Window() {
    // The context goes before the window it was made for. Either may be null when Create gave up
    // halfway.
    if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void* Window::GetProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

int Window::RefreshRate() const {
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

void Window::RefreshSize() {
    const int oldWidth = width, oldHeight = height;
    SDL_GetWindowSize(window, &logicalWidth, &logicalHeight);
    SDL_GL_GetDrawableSize(window, &width, &height);
    // Without a usable drawable size, pixels are taken to equal logical units.
    if (width <= 0 || height <= 0) {
        width = logicalWidth;
        height = logicalHeight;
    }
    // The first measurement, made inside Create, starts from width 0 and stays silent. After that
    // only a real change is reported: 1280x720 to 1920x1080 calls once, and a second refresh at
    // 1920x1080 does not.
    if ((width != oldWidth || height != oldHeight) && oldWidth > 0 && onResized) onResized(width, height);
}

void Window::SetFullscreen(bool value) {
    if (offscreen || value == fullscreen) return;
    if (SDL_SetWindowFullscreen(window, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        LogWarning("Window: cannot switch full screen: {}", SDL_GetError());
        return;
    }
    // Set only after SDL accepted the switch, so a failure leaves the flag matching the window.
    fullscreen = value;
    RefreshSize();
}

void Window::PumpEvents(IWindowEventListener* listener) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                closeRequested = true;
                if (onCloseRequested) onCloseRequested();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    const bool now = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    // A repeated event for the state already held is dropped, so onFocusChanged
                    // hears only transitions.
                    if (now != focused) {
                        focused = now;
                        if (onFocusChanged) onFocusChanged(now);
                    }
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    RefreshSize();
                } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    closeRequested = true;
                    if (onCloseRequested) onCloseRequested();
                }
                break;
            case SDL_KEYDOWN:
                // Holding the key sends repeats, which would otherwise flip the mode back and
                // forth.
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) SetFullscreen(!fullscreen);
                break;
            default:
                break;
        }
        // Called after the switch, so the listener already sees the updated size, focus and close
        // state.
        if (listener) listener->OnWindowEvent(e);
    }
}

void Window::SwapBuffers() {
    if (window) SDL_GL_SwapWindow(window);
}

void Window::MakeCurrent() {
    if (window && context) SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context));
}

}  // namespace bf
