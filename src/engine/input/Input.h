#pragma once
// The frame's input: touches, mouse, keys, axes and the primary pointer. Everything is sampled
// once per frame (InputSystem::SampleInput); axes come from the project settings; device events and injected input (tests, the bot)
// travel the same queue and take effect at the next sample. Screen positions are pixels with the
// origin at the bottom-left, like the camera's screen points.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/ProjectSettings.h"

namespace bf {

// SDL keycodes (SDLK_*): printable keys are their lower-case character, others scancode | 1<<30.
using KeyCode = int32_t;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;           // small and reused: the lowest id not held by another finger
    Vector2 position{0, 0};     // pixels, bottom-left origin
    Vector2 rawPosition{0, 0};  // where the finger is on the device, same units
    Vector2 deltaPosition{0, 0};  // moved since the last frame
    float deltaTime = 0;        // seconds since the touch last changed
    TouchPhase phase = TouchPhase::Began;
};

// Mouse button 0 where there is a mouse, else the first touch.
struct PointerState {
    int id = -1;               // mouse button 0 or the touch's finger id; -1 when nothing is down
    Vector2 position{0, 0};
    Vector2 delta{0, 0};
    bool pressed = false;           // held now
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
    bool isTouch = false;
};

class Input {
public:
    static constexpr int kMaxTouches = 16;
    static constexpr int kMouseButtons = 5;

    // ---- touches
    static int TouchCount();
    static const Touch& GetTouch(int index);
    static std::span<const Touch> Touches();

    // ---- mouse
    // False on touch devices and when the mouse only emulates touches (--touch).
    static bool MousePresent();
    static void SetMousePresent(bool present);
    // The mouse's left button acts as touch 0 and MousePresent() reads false.
    static void SetTouchEmulation(bool emulate);
    static bool TouchEmulation();
    static Vector2 MousePosition();
    static Vector2 MouseDelta();   // pixels moved this frame
    static Vector2 MouseScroll();  // wheel steps this frame
    // Buttons: 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // ---- keys
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    // "a", "left", "space", "f11", "escape", "return"... (case-insensitive); 0 when unknown.
    static KeyCode KeyFromName(std::string_view name);
    // Keys went down in any way this frame.
    static bool AnyKeyDown();

    // ---- axes
    // Smoothed value in [-1, 1] for key axes; 0 for an unknown axis.
    static float GetAxis(std::string_view name);
    // Unsmoothed: -1, 0 or 1 for key axes.
    static float GetAxisRaw(std::string_view name);
    // The axes (InputAxis from the project settings); each keeps up to four keys per direction.
    static void SetAxes(const std::vector<InputAxis>& axes);
    // Horizontal (a/d and the arrows), Vertical, Mouse X, Mouse Y, as the project's defaults.
    static std::vector<InputAxis> DefaultAxes();

    // ---- the primary pointer
    static PointerState Pointer();

    // ---- injected input (tests and the bot), applied at the next sample
    static void InjectTouchDown(int fingerId, Vector2 position);
    static void InjectTouchMove(int fingerId, Vector2 position);
    static void InjectTouchUp(int fingerId, Vector2 position);
    static void InjectTouchCancel(int fingerId);
    static void InjectMouseMove(Vector2 position);
    static void InjectMouseButton(int button, bool down);
    static void InjectMouseScroll(Vector2 steps);
    static void InjectKey(KeyCode key, bool down);
    static void InjectKey(std::string_view name, bool down);
    // Lets go of every key and button (focus lost: nothing stays stuck down).
    static void ReleaseAll();

    // Applies the queued events and advances phases; called once per frame by InputSystem.
    static void Sample(float unscaledDeltaTime);
    // Forgets every touch, key, button and queued event; axes back to defaults.
    static void Reset();
    // Device touches come with their own ids; this maps them to small reusable finger ids.
    static void DeviceTouchDown(int64_t deviceId, Vector2 position);
    static void DeviceTouchMove(int64_t deviceId, Vector2 position);
    static void DeviceTouchUp(int64_t deviceId, Vector2 position, bool canceled = false);
};

}  // namespace bf
