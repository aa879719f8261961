// Asynchronous requests on the desktop: one worker thread runs them one after another with
// libcurl. At exit the transfer under way is cancelled and the rest are dropped.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/platform/HttpDelivery.h"

namespace bf {
namespace {

class Worker {
public:
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        aborting = true;
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }

    void Add(HttpRequest request, HttpCallback done) {
        std::lock_guard lock(mutex);
        jobs.push_back({std::move(request), std::move(done)});
        if (!thread.joinable()) {
            InitCurl();  // OpenSSL's process-wide state belongs to the main thread, not the worker
            thread = std::thread([this] { Run(); });
        }
        wake.notify_one();
    }

private:
    struct Job {
        HttpRequest request;
        HttpCallback done;
    };

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (stopping) return;
            Job job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            job.request.options.abort = &aborting;
            HttpResult result = Http::Request(job.request);
            HttpFinished(std::move(job.done), std::move(result));
            lock.lock();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    std::atomic<bool> aborting{false};
    std::thread thread;
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

}  // namespace

void Http::Send(HttpRequest request, HttpCallback done) {
    HttpStarted();
    TheWorker().Add(std::move(request), std::move(done));
}

}  // namespace bf
