#pragma once
// The browser calls the frames: the page's animation-frame callback runs one frame at a time,
// and the state they share lives on the heap (nothing of the caller's stack survives).
namespace bf {

struct BrowserLoop {
    void* state = nullptr;
    bool (*step)(void* state) = nullptr;                 // one frame; false to stop
    void (*finish)(void* state) = nullptr;               // after the last frame
    void (*hidden)(void* state, bool hidden) = nullptr;  // the page was hidden or shown again
};

// Starts the loop and never returns to the caller.
[[noreturn]] void RunInBrowser(const BrowserLoop& loop);

}  // namespace bf
