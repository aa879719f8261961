#pragma once
// Heap allocations of a benchmark's frames. Include in exactly one file of a benchmark program
// (it brings the counting operator new of AllocationCounter.h).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "AllocationCounter.h"

namespace bench {

// Runs `frame` once per iteration of the benchmark's loop and sets the counter `name` to the
// heap allocations per frame. Returns the number of frames run.
template <class Frame>
long RunCountingAllocations(benchmark::State& state, Frame&& frame, const char* name = "allocs_per_frame") {
    const long before = Allocations();
    long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters[name] = static_cast<double>(Allocations() - before) / static_cast<double>(std::max(frames, 1L));
    return frames;
}

// The heap allocations of one call, for loops that judge each frame on its own.
template <class Frame>
long AllocationsOf(Frame&& frame) {
    const long before = Allocations();
    frame();
    return Allocations() - before;
}

}  // namespace bench
