/*
 * Hands finished requests from the thread that ran them to the one that calls DeliverFinished,
 * through a single queue under a mutex. HttpStarted raises the in-flight count, HttpFinished
 * queues the answer with its callback, and DeliverFinished takes the whole batch, lowers the count
 * and runs the callbacks.
 */
#include "engine/platform/HttpDelivery.h"

#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace bf {
namespace {

struct Finished {
    HttpCallback done;
    HttpResult result;
};

struct Queue {
    std::mutex mutex;
    std::vector<Finished> finished;
    int inFlight = 0;
};

// Never destroyed: a worker may still finish while the program's statics go away.
Queue& Q() {
    static Queue* queue = new Queue;
    return *queue;
}

}  // namespace

void HttpStarted() {
    std::lock_guard lock(Q().mutex);
    ++Q().inFlight;
}

void HttpFinished(HttpCallback done, HttpResult result) {
    std::lock_guard lock(Q().mutex);
    Q().finished.push_back({std::move(done), std::move(result)});
}

int Http::DeliverFinished() {
    std::vector<Finished> batch;
    {
        std::lock_guard lock(Q().mutex);
        if (Q().finished.empty()) return 0;
        // Taken out in one go so that the callbacks run without the lock; one that sends a new
        // request would otherwise deadlock.
        batch.swap(Q().finished);
        Q().inFlight -= static_cast<int>(batch.size());
    }
    for (Finished& f : batch) {
        if (!f.done) continue;
        try {
            f.done(std::move(f.result));
        } catch (const std::exception& e) {
            LogError("an HTTP callback threw: {}", e.what());
        }
    }
    return static_cast<int>(batch.size());
}

int Http::InFlight() {
    std::lock_guard lock(Q().mutex);
    return Q().inFlight;
}

}  // namespace bf
