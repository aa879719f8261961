/*
 * Passes control between nested routines and notes what a suspended one waits for. The shared
 * record's leaf follows the innermost routine as children start, wait and end.
 */
#include "engine/core/Coroutine.h"

#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

namespace bf {

std::coroutine_handle<> Coroutine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.parent) {
        // The parent becomes the leaf again, and returning its handle resumes it at once. A
        // routine without a parent marks the record finished and gives control back to the
        // resumer.
        if (p.record) p.record->leaf = p.parent;
        return p.parent;
    }
    if (p.record) p.record->finished = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Coroutine::await_suspend(Handle awaiting) noexcept {
    promise_type& child = handle.promise();
    child.parent = awaiting;
    // Sharing the record lets waits inside the child update the same leaf.
    child.record = awaiting.promise().record;
    child.wait = WaitKind::None;
    if (child.record) child.record->leaf = handle;
    return handle;
}

namespace {
Coroutine::promise_type& Wait(Coroutine::Handle h, WaitKind kind) {
    auto& p = h.promise();
    p.wait = kind;
    if (p.record) p.record->leaf = h;
    return p;
}
}  // namespace

void NextFrame::await_suspend(Coroutine::Handle h) const noexcept {
    Wait(h, WaitKind::NextFrame).waitFrame = Time::frameCount;
}

void EndOfFrame::await_suspend(Coroutine::Handle h) const noexcept { Wait(h, WaitKind::EndOfFrame); }

void Seconds::await_suspend(Coroutine::Handle h) const noexcept {
    Wait(h, WaitKind::GameTime).waitUntil = Time::time + seconds;
}

void RealSeconds::await_suspend(Coroutine::Handle h) const noexcept {
    Wait(h, WaitKind::RealTime).waitUntil = Time::unscaledTime + seconds;
}

// Points into the awaiter, which lives in the suspended routine's frame until it resumes.
void Until::await_suspend(Coroutine::Handle h) noexcept { Wait(h, WaitKind::Until).until = &predicate; }

}  // namespace bf
