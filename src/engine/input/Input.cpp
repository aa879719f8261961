/*
 * Turns queued input events into one snapshot per frame. The Inject and Device calls only append
 * to a queue; Sample ages last frame's state, replays the queue in arrival order, then derives
 * deltas, phases and axis values. The queries read the same shared State, so what they report
 * about touches, buttons and keys holds still between samples. Setters such as SetAxes and
 * SetTouchEmulation skip the queue and act at once. State has no lock, so injecting, sampling and
 * querying belong on one thread.
 */
#include "engine/input/Input.h"

#include <SDL_keyboard.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace bf {

namespace {

// Limits keys that are active at the same time, not distinct keys over a run, because Sample frees
// idle slots.
constexpr int kMaxKeys = 64;
constexpr int kMaxAxes = 32;
// Must differ from real device ids, since FindDeviceTouch would otherwise mix the two up.
constexpr int64_t kMouseTouchDevice = INT64_MIN;  // the emulated touch of --touch

enum class EventKind { TouchDown, TouchMove, TouchUp, TouchCancel, MouseMove, MouseButton, MouseScroll, Key, ReleaseAll };

// One flat record for all kinds. `value` is a position for touches and mouse moves but wheel steps
// for MouseScroll. The Inject functions fill it by position, so the field order matters.
struct RawEvent {
    EventKind kind;
    int64_t id = 0;       // finger id, or the device's touch id when `device`
    bool device = false;
    Vector2 value{0, 0};
    int button = 0;
    bool down = false;
    KeyCode key = 0;
};

// Bookkeeping for the Touch at the same index of State::touches; the two must be moved together.
struct TouchExtra {
    int64_t deviceId = 0;
    bool device = false;
    bool newThisFrame = false;
    bool endPending = false;  // went up in the frame it began: ends next frame
    TouchPhase pendingPhase = TouchPhase::Ended;
    // Position at the start of the frame, from which Sample takes deltaPosition.
    Vector2 lastPosition{0, 0};
};

// State of one key or button. `down` and `up` last a single frame, `held` lasts until the release
// is shown.
struct Press {
    bool held = false, down = false, up = false, releasePending = false;

    // Delivers a release that Apply postponed, so a quick tap reads as down in one frame and up in
    // the next.
    void BeginFrame() {
        down = up = false;
        if (releasePending) {
            held = false;
            up = true;
            releasePending = false;
        }
    }
    void Apply(bool pressed) {
        if (pressed) {
            if (!held) held = down = true;
            // Down, up, down within one frame ends held, so the postponed release is withdrawn.
            releasePending = false;
        } else if (held) {
            // A press and release within one frame still shows as a press this frame.
            if (down) releasePending = true;
            else held = false, up = true;
        }
    }
    // Tells Sample that a key's slot can be reused. A key released this frame still has `up` set
    // and keeps its slot until the next sample.
    bool Idle() const { return !held && !down && !up && !releasePending; }
};

struct KeyState {
    KeyCode key = 0;
    Press press;
};

constexpr int kKeysPerDirection = 4;

// Key names are resolved once, in FillAxes. Unused entries stay 0, which KeyPress treats as no
// key. `value` and `raw` are stored before dead zone and inversion.
struct AxisState {
    InputAxis def;
    std::array<KeyCode, kKeysPerDirection> positive{}, negative{};
    float value = 0;
    float raw = 0;
};

struct State {
    // Sample swaps these two, so both keep their capacity from frame to frame.
    std::vector<RawEvent> queue, processing;
    // Only the first touchCount entries of touches and extras are live, oldest first.
    std::array<Touch, Input::kMaxTouches> touches{};
    std::array<TouchExtra, Input::kMaxTouches> extras{};
    int touchCount = 0;

    bool mousePresent = true;
    bool touchEmulation = false;
    Vector2 mousePosition{0, 0}, mouseFrameStart{0, 0}, mouseDelta{0, 0};
    Vector2 scroll{0, 0};
    std::array<Press, Input::kMouseButtons> buttons{};

    std::array<KeyState, kMaxKeys> keys{};
    int keyCount = 0;
    bool anyKeyDown = false;

    std::array<AxisState, kMaxAxes> axes{};
    int axisCount = 0;

    Vector2 lastPointerPosition{0, 0};

    State();
};

KeyCode NameToKey(std::string_view name) { return Input::KeyFromName(name); }

// Axes past kMaxAxes and keys past four per direction are ignored. Each axis starts from a fresh
// AxisState, so smoothing restarts at 0.
void FillAxes(State& s, const std::vector<InputAxis>& axes) {
    s.axisCount = 0;
    for (const InputAxis& def : axes) {
        if (s.axisCount >= kMaxAxes) break;
        AxisState& a = s.axes[static_cast<size_t>(s.axisCount++)];
        a = AxisState{};
        for (size_t i = 0; i < def.positive.size() && i < kKeysPerDirection; ++i) a.positive[i] = NameToKey(def.positive[i]);
        for (size_t i = 0; i < def.negative.size() && i < kKeysPerDirection; ++i) a.negative[i] = NameToKey(def.negative[i]);
        a.def = def;
    }
}

State::State() {
    queue.reserve(256);
    processing.reserve(256);
    // Passes *this because S() is still constructing its static here; calling S() again would
    // re-enter that initialisation.
    FillAxes(*this, Input::DefaultAxes());
}

// Built on first use, so it does not depend on the order of static initialisation across files.
State& S() {
    static State state;
    return state;
}

void Queue(const RawEvent& e) { S().queue.push_back(e); }

// ---- touches

int FindTouch(int fingerId) {
    State& s = S();
    for (int i = 0; i < s.touchCount; ++i) {
        const Touch& t = s.touches[static_cast<size_t>(i)];
        const TouchExtra& x = s.extras[static_cast<size_t>(i)];
        // A touch that has ended, or whose end is postponed, no longer matches. The same finger
        // can therefore begin a second touch within the frame.
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled && !x.endPending)
            return i;
    }
    return -1;
}

int FindDeviceTouch(int64_t deviceId) {
    State& s = S();
    for (int i = 0; i < s.touchCount; ++i) {
        const Touch& t = s.touches[static_cast<size_t>(i)];
        const TouchExtra& x = s.extras[static_cast<size_t>(i)];
        if (x.device && x.deviceId == deviceId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled &&
            !x.endPending)
            return i;
    }
    return -1;
}

// With ids 0 and 2 listed this gives 1. A touch that ended this frame still counts as used, so its
// id is not reused until it leaves the list.
int LowestFreeFingerId() {
    State& s = S();
    for (int id = 0;; ++id) {
        bool used = false;
        for (int i = 0; i < s.touchCount && !used; ++i) used = s.touches[static_cast<size_t>(i)].fingerId == id;
        if (!used) return id;
    }
}

// A second down for a live finger only moves it. Injected touches keep the caller's id, while
// device touches get a small one.
void TouchDown(const RawEvent& e) {
    State& s = S();
    const int existing = e.device ? FindDeviceTouch(e.id) : FindTouch(static_cast<int>(e.id));
    if (existing >= 0) {
        s.touches[static_cast<size_t>(existing)].position = e.value;
        s.touches[static_cast<size_t>(existing)].rawPosition = e.value;
        return;
    }
    if (s.touchCount >= Input::kMaxTouches) return;  // more fingers than any device reports
    const int fingerId = e.device ? LowestFreeFingerId() : static_cast<int>(e.id);
    const size_t i = static_cast<size_t>(s.touchCount++);
    Touch& t = s.touches[i];
    t = Touch{};
    t.fingerId = fingerId;
    t.position = t.rawPosition = e.value;
    t.phase = TouchPhase::Began;
    s.extras[i] = TouchExtra{e.id, e.device, true, false, TouchPhase::Ended, e.value};
}

// Sets the position only. Phase and delta are worked out once at the end of Sample, so moves from
// x 10 to 15 to 22 in one frame give a delta of 12.
void TouchMove(const RawEvent& e) {
    State& s = S();
    const int i = e.device ? FindDeviceTouch(e.id) : FindTouch(static_cast<int>(e.id));
    if (i < 0) return;
    s.touches[static_cast<size_t>(i)].position = e.value;
    s.touches[static_cast<size_t>(i)].rawPosition = e.value;
}

void TouchEnd(const RawEvent& e, TouchPhase phase) {
    State& s = S();
    const int i = e.device ? FindDeviceTouch(e.id) : FindTouch(static_cast<int>(e.id));
    if (i < 0) return;
    Touch& t = s.touches[static_cast<size_t>(i)];
    TouchExtra& x = s.extras[static_cast<size_t>(i)];
    // A cancel keeps the last known position, because InjectTouchCancel queues a zero one.
    if (phase == TouchPhase::Ended) t.position = t.rawPosition = e.value;
    // A touch that began in this sample must show Began for a frame, so its end waits for the next
    // one.
    if (x.newThisFrame) {
        x.endPending = true;
        x.pendingPhase = phase;
    } else {
        t.phase = phase;
    }
}

// ---- keys

KeyState* FindKey(KeyCode key, bool create) {
    State& s = S();
    for (int i = 0; i < s.keyCount; ++i)
        if (s.keys[static_cast<size_t>(i)].key == key) return &s.keys[static_cast<size_t>(i)];
    // With all slots taken, a new key is dropped and its press is not seen.
    if (!create || s.keyCount >= kMaxKeys) return nullptr;
    KeyState& k = s.keys[static_cast<size_t>(s.keyCount++)];
    k = KeyState{key, {}};
    return &k;
}

// Null means key 0 or a key without a slot, which callers read as not pressed.
const Press* KeyPress(KeyCode key) {
    if (key == 0) return nullptr;
    const KeyState* k = FindKey(key, false);
    return k ? &k->press : nullptr;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: std::tolower is undefined for negative char values.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// ---- axes

AxisState* FindAxis(std::string_view name) {
    // When two axes share a name, the first one answers.
    State& s = S();
    for (int i = 0; i < s.axisCount; ++i)
        if (s.axes[static_cast<size_t>(i)].def.name == name) return &s.axes[static_cast<size_t>(i)];
    return nullptr;
}

bool Held(KeyCode key) {
    const Press* p = KeyPress(key);
    return p && p->held;
}

bool AnyHeld(const std::array<KeyCode, kKeysPerDirection>& keys) {
    for (KeyCode k : keys)
        if (Held(k)) return true;
    return false;
}

void UpdateAxis(AxisState& a, float dt) {
    const State& s = S();
    switch (a.def.source) {
        // Mouse and wheel values are already amounts per frame, so they are not scaled by dt or
        // smoothed.
        case InputAxis::Source::MouseX: a.raw = a.value = s.mouseDelta.x * a.def.sensitivity; break;
        case InputAxis::Source::MouseY: a.raw = a.value = s.mouseDelta.y * a.def.sensitivity; break;
        case InputAxis::Source::MouseWheel: a.raw = a.value = s.scroll.y * a.def.sensitivity; break;
        case InputAxis::Source::Keys: {
            // Holding both directions cancels out to 0.
            const float target = (AnyHeld(a.positive) ? 1.0f : 0.0f) - (AnyHeld(a.negative) ? 1.0f : 0.0f);
            a.raw = target;
            if (target != 0) {
                // Snap starts a reversal from the centre. At value 0.6, target -1, sensitivity 3
                // and dt 0.1, it gives -0.3 instead of 0.3.
                if (a.def.snap && a.value != 0 && Sign(target) != Sign(a.value)) a.value = 0;
                a.value = MoveTowards(a.value, target, a.def.sensitivity * dt);
            } else {
                // Without keys the value falls back at the gravity rate: 1.0 with gravity 3 and dt
                // 0.1 becomes 0.7.
                a.value = MoveTowards(a.value, 0.0f, a.def.gravity * dt);
            }
            break;
        }
    }
}

// Applied on reading, so smoothing runs on the unmodified value. A value exactly at the dead zone
// passes.
float AxisValue(const AxisState& a, float v) {
    if (std::fabs(v) < a.def.deadZone) return 0;
    return a.def.invert ? -v : v;
}

}  // namespace

// ---- queries

int Input::TouchCount() { return S().touchCount; }

const Touch& Input::GetTouch(int index) {
    static const Touch none{};
    const State& s = S();
    // A bad index yields a shared default touch. A valid one refers to live storage, which the
    // next Sample rewrites.
    if (index < 0 || index >= s.touchCount) return none;
    return s.touches[static_cast<size_t>(index)];
}

// A view of the live array, not a copy; take copies of touches needed after the next Sample.
std::span<const Touch> Input::Touches() { return {S().touches.data(), static_cast<size_t>(S().touchCount)}; }

bool Input::MousePresent() { return S().mousePresent && !S().touchEmulation; }
void Input::SetMousePresent(bool present) { S().mousePresent = present; }
void Input::SetTouchEmulation(bool emulate) { S().touchEmulation = emulate; }
bool Input::TouchEmulation() { return S().touchEmulation; }
Vector2 Input::MousePosition() { return S().mousePosition; }
Vector2 Input::MouseDelta() { return S().mouseDelta; }
Vector2 Input::MouseScroll() { return S().scroll; }

bool Input::GetMouseButton(int b) { return b >= 0 && b < kMouseButtons && S().buttons[static_cast<size_t>(b)].held; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < kMouseButtons && S().buttons[static_cast<size_t>(b)].down; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < kMouseButtons && S().buttons[static_cast<size_t>(b)].up; }

bool Input::GetKey(KeyCode key) { return Held(key); }
bool Input::GetKeyDown(KeyCode key) {
    const Press* p = KeyPress(key);
    return p && p->down;
}
bool Input::GetKeyUp(KeyCode key) {
    const Press* p = KeyPress(key);
    return p && p->up;
}
bool Input::GetKey(std::string_view name) { return GetKey(KeyFromName(name)); }
bool Input::GetKeyDown(std::string_view name) { return GetKeyDown(KeyFromName(name)); }
bool Input::GetKeyUp(std::string_view name) { return GetKeyUp(KeyFromName(name)); }
bool Input::AnyKeyDown() { return S().anyKeyDown; }

KeyCode Input::KeyFromName(std::string_view name) {
    // The length limit keeps the name and its terminator within the 33-byte buffer below.
    if (name.empty() || name.size() > 32) return 0;
    if (name.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(name[0]);
        // A printable character is its own keycode in lower case, so "A" and "a" both give 97.
        return std::isprint(c) ? static_cast<KeyCode>(std::tolower(c)) : 0;
    }
    // Named keys whose keycode is a character; SDL's name table would need the video system.
    static constexpr std::pair<std::string_view, KeyCode> named[] = {
        {"space", SDLK_SPACE}, {"return", SDLK_RETURN}, {"enter", SDLK_RETURN}, {"escape", SDLK_ESCAPE},
        {"esc", SDLK_ESCAPE},  {"tab", SDLK_TAB},       {"backspace", SDLK_BACKSPACE}, {"delete", SDLK_DELETE},
        {"left", SDLK_LEFT},   {"right", SDLK_RIGHT},   {"up", SDLK_UP},         {"down", SDLK_DOWN},
        {"back", SDLK_AC_BACK},  // the phone's back key
    };
    for (const auto& [n, key] : named)
        if (EqualsIgnoreCase(n, name)) return key;
    // A string_view need not end in a zero, but SDL expects a C string; the zeroed buffer supplies
    // the terminator.
    char buffer[33] = {};
    name.copy(buffer, name.size());
    const SDL_Scancode sc = SDL_GetScancodeFromName(buffer);
    // Gives the same code SDL puts in key events for keys without a character: F11, scancode 68,
    // becomes 68 | 1<<30.
    return sc == SDL_SCANCODE_UNKNOWN ? 0 : static_cast<KeyCode>(SDL_SCANCODE_TO_KEYCODE(sc));
}

float Input::GetAxis(std::string_view name) {
    const AxisState* a = FindAxis(name);
    return a ? AxisValue(*a, a->value) : 0.0f;
}

float Input::GetAxisRaw(std::string_view name) {
    const AxisState* a = FindAxis(name);
    return a ? AxisValue(*a, a->raw) : 0.0f;
}

void Input::SetAxes(const std::vector<InputAxis>& axes) { FillAxes(S(), axes); }

std::vector<InputAxis> Input::DefaultAxes() { return ProjectSettings::BuiltInAxes(); }

PointerState Input::Pointer() {
    State& s = S();
    PointerState p;
    if (MousePresent()) {
        const Press& b = s.buttons[0];
        // The id stays 0 in the release frame, so a consumer can still match the release to its
        // press.
        p.id = b.held || b.up ? 0 : -1;
        p.position = s.mousePosition;
        p.delta = s.mouseDelta;
        p.pressed = b.held;
        p.pressedThisFrame = b.down;
        p.releasedThisFrame = b.up;
        return p;
    }
    // With no touch, the pointer rests where the first touch last was and its id stays -1.
    if (s.touchCount == 0) {
        p.position = s.lastPointerPosition;
        p.isTouch = true;
        return p;
    }
    // The oldest listed touch. Once it has ended and left the list, the next finger takes over
    // under its own id.
    const Touch& t = s.touches[0];
    p.id = t.fingerId;
    p.position = t.position;
    p.delta = t.deltaPosition;
    p.pressed = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    p.pressedThisFrame = t.phase == TouchPhase::Began;
    p.releasedThisFrame = !p.pressed;
    p.isTouch = true;
    return p;
}

// ---- injection

void Input::InjectTouchDown(int fingerId, Vector2 position) { Queue({EventKind::TouchDown, fingerId, false, position}); }
void Input::InjectTouchMove(int fingerId, Vector2 position) { Queue({EventKind::TouchMove, fingerId, false, position}); }
void Input::InjectTouchUp(int fingerId, Vector2 position) { Queue({EventKind::TouchUp, fingerId, false, position}); }
void Input::InjectTouchCancel(int fingerId) { Queue({EventKind::TouchCancel, fingerId, false, {}}); }
void Input::DeviceTouchDown(int64_t deviceId, Vector2 position) { Queue({EventKind::TouchDown, deviceId, true, position}); }
void Input::DeviceTouchMove(int64_t deviceId, Vector2 position) { Queue({EventKind::TouchMove, deviceId, true, position}); }
void Input::DeviceTouchUp(int64_t deviceId, Vector2 position, bool canceled) {
    Queue({canceled ? EventKind::TouchCancel : EventKind::TouchUp, deviceId, true, position});
}
void Input::InjectMouseMove(Vector2 position) { Queue({EventKind::MouseMove, 0, false, position}); }
void Input::InjectMouseButton(int button, bool down) {
    RawEvent e{EventKind::MouseButton};
    e.button = button;
    e.down = down;
    Queue(e);
}
void Input::InjectMouseScroll(Vector2 steps) { Queue({EventKind::MouseScroll, 0, false, steps}); }
void Input::InjectKey(KeyCode key, bool down) {
    // Unknown names resolve to 0 and queue nothing.
    if (key == 0) return;
    RawEvent e{EventKind::Key};
    e.key = key;
    e.down = down;
    Queue(e);
}
void Input::InjectKey(std::string_view name, bool down) { InjectKey(KeyFromName(name), down); }
// Queued like the rest, so it lets go of presses queued before it but not of those queued after.
void Input::ReleaseAll() { Queue({EventKind::ReleaseAll}); }

// ---- sampling

void Input::Sample(float dt) {
    State& s = S();

    // Touches that ended last frame are gone; the rest start the frame where they were.
    int kept = 0;
    // Compacts in place and keeps the order; `kept` never passes `i`, so no unread entry is
    // overwritten.
    for (int i = 0; i < s.touchCount; ++i) {
        const Touch& t = s.touches[static_cast<size_t>(i)];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        s.touches[static_cast<size_t>(kept)] = t;
        s.extras[static_cast<size_t>(kept)] = s.extras[static_cast<size_t>(i)];
        ++kept;
    }
    s.touchCount = kept;
    for (int i = 0; i < s.touchCount; ++i) {
        Touch& t = s.touches[static_cast<size_t>(i)];
        TouchExtra& x = s.extras[static_cast<size_t>(i)];
        x.lastPosition = t.position;
        x.newThisFrame = false;
        // Runs after the compaction above, so a postponed end stays listed for one full frame.
        if (x.endPending) {
            t.phase = x.pendingPhase;
            x.endPending = false;
        }
    }
    // Edges must be cleared before the replay, or this frame's own presses would be wiped.
    for (Press& b : s.buttons) b.BeginFrame();
    for (int i = 0; i < s.keyCount; ++i) s.keys[static_cast<size_t>(i)].press.BeginFrame();
    s.mouseFrameStart = s.mousePosition;
    s.scroll = Vector2(0);

    // Events queued from here on wait for the next sample.
    std::swap(s.queue, s.processing);
    s.queue.clear();
    for (const RawEvent& e : s.processing) {
        switch (e.kind) {
            case EventKind::TouchDown: TouchDown(e); break;
            case EventKind::TouchMove: TouchMove(e); break;
            case EventKind::TouchUp: TouchEnd(e, TouchPhase::Ended); break;
            case EventKind::TouchCancel: TouchEnd(e, TouchPhase::Canceled); break;
            case EventKind::MouseMove:
                s.mousePosition = e.value;
                if (s.touchEmulation && s.buttons[0].held)
                    TouchMove({EventKind::TouchMove, kMouseTouchDevice, true, e.value});
                break;
            case EventKind::MouseButton:
                if (e.button < 0 || e.button >= kMouseButtons) break;
                // Compares with the state before this event, so it has to come before Apply. A
                // repeated down or up does not touch the emulated finger.
                if (s.touchEmulation && e.button == 0 && e.down != s.buttons[0].held) {
                    const RawEvent t{e.down ? EventKind::TouchDown : EventKind::TouchUp, kMouseTouchDevice, true,
                                     s.mousePosition};
                    if (e.down) TouchDown(t);
                    else TouchEnd(t, TouchPhase::Ended);
                }
                s.buttons[static_cast<size_t>(e.button)].Apply(e.down);
                break;
            case EventKind::MouseScroll: s.scroll += e.value; break;
            case EventKind::Key:
                if (KeyState* k = FindKey(e.key, e.down)) k->press.Apply(e.down);
                break;
            case EventKind::ReleaseAll:
                // Going through Apply makes the releases visible as up edges. Real fingers are
                // left alone.
                for (int i = 0; i < s.keyCount; ++i) s.keys[static_cast<size_t>(i)].press.Apply(false);
                for (size_t b = 0; b < s.buttons.size(); ++b) {
                    // Has to test `held` before Apply clears it.
                    if (s.touchEmulation && b == 0 && s.buttons[0].held)
                        TouchEnd({EventKind::TouchCancel, kMouseTouchDevice, true, s.mousePosition}, TouchPhase::Canceled);
                    s.buttons[b].Apply(false);
                }
                break;
        }
    }
    s.processing.clear();

    for (int i = 0; i < s.touchCount; ++i) {
        Touch& t = s.touches[static_cast<size_t>(i)];
        const TouchExtra& x = s.extras[static_cast<size_t>(i)];
        t.deltaPosition = x.newThisFrame ? Vector2(0) : t.position - x.lastPosition;
        const bool moved = t.deltaPosition != Vector2(0);
        // Time since the last change: with 0.02 s frames, a move followed by two still frames
        // reads 0.02, 0.04, 0.06.
        t.deltaTime = (x.newThisFrame || moved) ? (x.newThisFrame ? 0.0f : dt) : t.deltaTime + dt;
        if (!x.newThisFrame && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            t.phase = moved ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    if (s.touchCount > 0) s.lastPointerPosition = s.touches[0].position;
    s.mouseDelta = s.mousePosition - s.mouseFrameStart;

    // Keys nobody holds any more free their slot.
    s.anyKeyDown = false;
    int keysKept = 0;
    for (int i = 0; i < s.keyCount; ++i) {
        const KeyState& k = s.keys[static_cast<size_t>(i)];
        // Checked before slots are freed; a key tapped within the frame still has `down` set and
        // counts.
        s.anyKeyDown = s.anyKeyDown || k.press.down;
        if (!k.press.Idle()) s.keys[static_cast<size_t>(keysKept++)] = k;
    }
    s.keyCount = keysKept;

    // Comes last because axes read this frame's keys, mouse delta and scroll.
    for (int i = 0; i < s.axisCount; ++i) UpdateAxis(s.axes[static_cast<size_t>(i)], dt);
}

void Input::Reset() {
    State& s = S();
    s.queue.clear();
    s.processing.clear();
    // Zero counts are enough here, since a slot is fully rewritten when it is taken again.
    s.touchCount = 0;
    s.mousePresent = true;
    s.touchEmulation = false;
    s.mousePosition = s.mouseFrameStart = s.mouseDelta = s.scroll = Vector2(0);
    s.buttons = {};
    s.keyCount = 0;
    s.anyKeyDown = false;
    s.lastPointerPosition = Vector2(0);
    SetAxes(DefaultAxes());
}

}  // namespace bf
