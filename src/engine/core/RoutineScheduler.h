#pragma once
// Runs the routines of one scene's behaviours and resumes them at their frame phases.
#include <memory>
#include <vector>

#include "engine/core/Coroutine.h"

namespace bf {

class Behaviour;

struct RoutineRecord {
    uint32_t id = 0;
    Behaviour* owner = nullptr;
    Coroutine::Handle root;
    Coroutine::Handle leaf;  // the innermost routine, whose wait decides when to resume
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Behaviour& owner, Coroutine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Behaviour& owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const;

    // Resumes routines waiting for the next frame, for game or real time, or for a predicate.
    void ResumeFrame();
    // Resumes routines waiting for the end of the frame.
    void ResumeEndOfFrame();

private:
    void Run(RoutineRecord& r);
    void Finish(RoutineRecord& r);
    void Compact();
    void Resume(bool endOfFrame);

    std::vector<std::unique_ptr<RoutineRecord>> records;
    std::vector<std::unique_ptr<RoutineRecord>> spare;  // finished records, reused by Start
    uint32_t nextId = 1;
    int walking = 0;
    bool hasFinished = false;
};

}  // namespace bf
