#include "engine/core/RoutineFrames.h"

#include <array>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define BF_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define BF_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define BF_POISON(p, n) ((void)(p), (void)(n))
#define BF_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace bf::RoutineFrames {
namespace {

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 128;  // frames up to 8 KB are kept; larger ones are rare
constexpr std::size_t kMaxKeptPerClass = 1024;
constexpr std::size_t kSeededClasses = 16;  // up to 1 KB
constexpr std::size_t kSeededPerClass = 8;

struct FreeFrame {
    FreeFrame* next;
};

struct Lists {
    // A few frames of each common size from the start, so that even the first routine of a kind
    // to start in the middle of a mission (the first experience gain's pulse) finds one.
    Lists() {
        for (std::size_t c = 1; c <= kSeededClasses; ++c)
            for (std::size_t i = 0; i < kSeededPerClass; ++i) Push(c, ::operator new(c * kGrain));
    }
    void Push(std::size_t c, void* frame) {
        auto* f = static_cast<FreeFrame*>(frame);
        f->next = heads[c];
        heads[c] = f;
        ++counts[c];
        BF_POISON(reinterpret_cast<char*>(f) + sizeof(FreeFrame), c * kGrain - sizeof(FreeFrame));
    }

    std::mutex mutex;
    std::array<FreeFrame*, kClasses> heads{};
    std::array<std::size_t, kClasses> counts{};
};

// Never destroyed: routines of static objects may end after every destructor has run.
Lists& L() {
    static Lists* lists = new Lists;
    return *lists;
}

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain + (size == 0 ? 1 : 0); }

}  // namespace

void* Take(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    Lists& l = L();
    {
        std::lock_guard lock(l.mutex);
        if (FreeFrame* f = l.heads[c]) {
            // The link stays readable so the leak checker can follow the list; the rest of a
            // kept frame is poisoned until it is handed out again.
            BF_UNPOISON(f, c * kGrain);
            l.heads[c] = f->next;
            --l.counts[c];
            return f;
        }
    }
    return ::operator new(c * kGrain);
}

void Give(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    Lists& l = L();
    {
        std::lock_guard lock(l.mutex);
        if (l.counts[c] < kMaxKeptPerClass) {
            l.Push(c, frame);
            return;
        }
    }
    ::operator delete(frame);
}

}  // namespace bf::RoutineFrames
