#pragma once
// Routines over several frames (C++20 coroutines). A routine returns Coroutine and awaits
// NextFrame{}, EndOfFrame{}, Seconds{t} (game time), RealSeconds{t} (unscaled), Until{pred} or
// another Coroutine (which runs at once and is awaited to its end).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/RoutineFrames.h"

namespace bf {

struct RoutineRecord;

enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, GameTime, RealTime, Until };

struct RoutineHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Coroutine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        int waitFrame = 0;            // frame in which a NextFrame wait began
        double waitUntil = 0;         // GameTime / RealTime deadline
        std::function<bool()>* until = nullptr;
        Handle parent;                // the routine awaiting this one, if any
        RoutineRecord* record = nullptr;
        std::exception_ptr error;

        // Frames are recycled: starting a routine again reuses the frame of one that ended.
        static void* operator new(std::size_t size) { return RoutineFrames::Take(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { RoutineFrames::Give(frame, size); }

        Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    Coroutine() = default;
    explicit Coroutine(Handle h) : handle(h) {}
    Coroutine(Coroutine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept {
        if (this != &other) {
            if (handle) handle.destroy();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() {
        if (handle) handle.destroy();
    }

    bool Done() const { return !handle || handle.done(); }
    Handle Release() { return std::exchange(handle, {}); }

    // Awaiting a routine runs it at once; the awaiting routine continues when it ends.
    bool await_ready() const noexcept { return !handle || handle.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
    void await_resume() const {
        if (handle && handle.promise().error) std::rethrow_exception(handle.promise().error);
    }

private:
    Handle handle;
};

namespace detail {
void SuspendLeaf(Coroutine::Handle h);
}

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits `seconds` of game time: never ends while the time scale is 0.
struct Seconds {
    explicit Seconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
    double seconds;
};

// Waits `seconds` of unscaled real time.
struct RealSeconds {
    explicit RealSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
    double seconds;
};

// Waits until the predicate holds, tested once per frame with the next-frame routines.
struct Until {
    explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Coroutine::Handle h) noexcept;
    void await_resume() const noexcept {}
    std::function<bool()> predicate;
};

}  // namespace bf
