/*
 * Runs coroutines on behalf of behaviours, with one record per routine. Start runs the first part
 * at once; afterwards ResumeFrame and ResumeEndOfFrame check what the current leaf waits for and
 * continue it when ready. Finish destroys the frame of an ended routine, but its record stays in
 * place while walking is above zero, because routines can start or stop others in mid-loop. The
 * outermost call then has Compact move such records to the spare list for reuse.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace bf {

RoutineScheduler::RoutineScheduler() {
    // Records for the routines of a busy moment, made with the scene rather than mid-game.
    records.reserve(256);
    spare.reserve(256);
    while (spare.size() < 32) spare.push_back(std::make_unique<RoutineRecord>());
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& r : records)
        if (r->root) r->root.destroy();
}

// The returned handle is empty when the routine was already done, or ended or was stopped within
// its first part.
RoutineHandle RoutineScheduler::Start(Behaviour& owner, Coroutine routine) {
    if (routine.Done()) return {};
    std::unique_ptr<RoutineRecord> record;
    if (spare.empty()) {
        record = std::make_unique<RoutineRecord>();
    } else {
        record = std::move(spare.back());
        spare.pop_back();
        *record = RoutineRecord{};
    }
    record->id = nextId++;
    // When the counter wraps, numbering goes on from 1, so 0 is skipped as an id.
    if (nextId == 0) nextId = 1;
    record->owner = &owner;
    record->root = routine.Release();
    record->leaf = record->root;
    record->root.promise().record = record.get();
    // Refers to the record itself, which keeps its address when a nested Start makes the vector
    // grow.
    RoutineRecord& r = *record;
    records.push_back(std::move(record));
    RoutineHandle handle{r.id};
    ++walking;  // the routine may start or stop others while it runs its first part
    Run(r);
    --walking;
    if (walking == 0) Compact();
    return IsRunning(handle) ? handle : RoutineHandle{};
}

void RoutineScheduler::Run(RoutineRecord& r) {
    r.running = true;
    r.leaf.promise().wait = WaitKind::None;
    r.leaf.resume();
    r.running = false;
    // A routine that stops itself is still executing inside resume, so Stop only leaves a request
    // and the frame is destroyed here, once control has come back.
    if (r.finished || r.stopRequested) Finish(r);
}

void RoutineScheduler::Finish(RoutineRecord& r) {
    if (!r.root) return;
    // The exception is held by the promise, so it has to be logged before the frame is destroyed.
    if (r.root.done() && r.root.promise().error) {
        try {
            std::rethrow_exception(r.root.promise().error);
        } catch (const std::exception& e) {
            LogError("routine of {} on '{}' failed: {}", r.owner->Type().name, r.owner->Name(), e.what());
        } catch (...) {
            LogError("routine of {} on '{}' failed", r.owner->Type().name, r.owner->Name());
        }
    }
    r.root.destroy();
    r.root = {};
    r.leaf = {};
    r.finished = true;
    hasFinished = true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& r : records) {
        if (r->id != handle.id || r->finished) continue;
        if (r->running) r->stopRequested = true;
        else Finish(*r);
    }
    if (walking == 0) Compact();
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
    for (auto& r : records) {
        if (r->owner != &owner || r->finished) continue;
        if (r->running) r->stopRequested = true;
        else Finish(*r);
    }
    if (walking == 0) Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(records.begin(), records.end(),
                       [&](const auto& r) { return r->id == handle.id && !r->finished && !r->stopRequested; });
}

// A routine asked to stop while it is running still counts here, though IsRunning already says no.
size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(std::count_if(records.begin(), records.end(),
                                             [](const auto& r) { return !r->finished; }));
}

void RoutineScheduler::Resume(bool endOfFrame) {
    ++walking;
    // Fixing the count leaves routines started during this pass for a later one; their first part
    // has already run in Start.
    const size_t n = records.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineRecord& r = *records[i];
        if (r.finished || r.running) continue;
        auto& p = r.leaf.promise();
        bool ready = false;
        switch (p.wait) {
            case WaitKind::EndOfFrame: ready = endOfFrame; break;
            // With waitFrame 10, the routine is held while frameCount is 10 and continues at 11.
            case WaitKind::NextFrame: ready = !endOfFrame && p.waitFrame < Time::frameCount; break;
            case WaitKind::GameTime: ready = !endOfFrame && Time::time >= p.waitUntil; break;
            case WaitKind::RealTime: ready = !endOfFrame && Time::unscaledTime >= p.waitUntil; break;
            case WaitKind::Until:
                if (!endOfFrame && p.until) {
                    try {
                        ready = (*p.until)();
                    } catch (const std::exception& e) {
                        LogError("routine condition of {} on '{}' failed: {}", r.owner->Type().name,
                                 r.owner->Name(), e.what());
                        Finish(r);
                        continue;
                    }
                }
                break;
            case WaitKind::None: break;
        }
        if (ready) Run(r);
    }
    --walking;
    if (walking == 0) Compact();
}

void RoutineScheduler::ResumeFrame() { Resume(false); }
void RoutineScheduler::ResumeEndOfFrame() { Resume(true); }

void RoutineScheduler::Compact() {
    if (!hasFinished) return;
    // Finished records are kept for the next routines, so starting one does not allocate.
    size_t kept = 0;
    // Live records keep their order: from A, finished B, C, B goes to spare and C moves to index
    // 1, then resize drops the emptied tail.
    for (auto& r : records) {
        if (r->finished) spare.push_back(std::move(r));
        else if (&records[kept] != &r) records[kept++] = std::move(r);
        else ++kept;
    }
    records.resize(kept);
    hasFinished = false;
}

}  // namespace bf
