/*
 * Translates SDL window events into calls on Input. SampleInput pumps the window with this object
 * as listener, OnWindowEvent queues what arrives, and Input::Sample then applies it in the same
 * frame. Construction and destruction both reset the shared Input state, so two instances alive
 * together would disturb each other.
 */
#include "engine/input/InputSystem.h"

#include <SDL.h>

#include "engine/core/Time.h"
#include "engine/data/ProjectSettings.h"
#include "engine/input/Application.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"

namespace bf {

namespace {

// SDL numbers the middle button before the right one; Input wants right as 1 and middle as 2.
// Other buttons give -1 and are dropped.
int ButtonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        default: return -1;
    }
}

}  // namespace

InputSystem::InputSystem(Window* w) : window(w) {
    Input::Reset();
    ProjectSettings::EnsureLoaded();
    // Follows Reset, which restores the default axes; an empty project list leaves those in place.
    if (!ProjectSettings::Axes().empty()) Input::SetAxes(ProjectSettings::Axes());
    Application::SetVersion(ProjectSettings::Version());
    if (window) {
        Screen::SetSize(window->Width(), window->Height());
        Screen::SetDpi(window->Dpi());
    }
}

InputSystem::~InputSystem() { Input::Reset(); }

void InputSystem::SampleInput() {
    if (window) window->PumpEvents(this);
    // Unscaled time keeps axis smoothing independent of the game's time scale.
    Input::Sample(Time::unscaledDeltaTime);
}

// Mouse events come in window units, which can differ from pixels. With 2560x1440 pixels on a
// 1280x720 window, (100, 10) becomes (200, 1420). Without a usable logical size the scale is 1.
Vector2 InputSystem::ToPixels(float x, float y) const {
    const float sx = window && window->LogicalWidth() > 0 ? float(window->Width()) / float(window->LogicalWidth()) : 1.0f;
    const float sy = window && window->LogicalHeight() > 0 ? float(window->Height()) / float(window->LogicalHeight()) : 1.0f;
    return {x * sx, float(Screen::Height()) - y * sy};
}

void InputSystem::OnWindowEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            // SDL can mirror a finger as a mouse; skipping that copy keeps one finger from
            // counting twice.
            if (e.motion.which != SDL_TOUCH_MOUSEID) Input::InjectMouseMove(ToPixels(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // SDL's own copy of a touch
            const int b = ButtonIndex(e.button.button);
            if (b < 0) break;
            // The move goes first, so an emulated touch begins where the click happened.
            Input::InjectMouseMove(ToPixels(float(e.button.x), float(e.button.y)));
            Input::InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) Input::InjectMouseScroll({e.wheel.preciseX, e.wheel.preciseY});
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is not a new press.
            if (!e.key.repeat) Input::InjectKey(static_cast<KeyCode>(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Normalised, top-left origin -> pixels, bottom-left origin.
            const Vector2 p{e.tfinger.x * float(Screen::Width()), (1.0f - e.tfinger.y) * float(Screen::Height())};
            const int64_t id = static_cast<int64_t>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) Input::DeviceTouchDown(id, p);
            else if (e.type == SDL_FINGERMOTION) Input::DeviceTouchMove(id, p);
            else Input::DeviceTouchUp(id, p);
            break;
        }
        case SDL_WINDOWEVENT:
            // Asks the window for its size because the event carries window units, while Screen
            // holds pixels.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && window)
                Screen::SetSize(window->Width(), window->Height());
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                Input::ReleaseAll();
            break;
        default:
            break;
    }
}

}  // namespace bf
