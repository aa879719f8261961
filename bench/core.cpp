// A headless frame of 1,000 behaviours with an empty Update and 10 running routines.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

#include "FrameAllocations.h"

namespace {

// Measures what a frame costs the engine in calling many updates and resuming a few coroutines:
// both components do next to no work of their own, so little else is timed.
struct Idle : bf::Behaviour {
    void Update() override { benchmark::DoNotOptimize(this); }
};

struct Looper : bf::Behaviour {
    int frames = 0;
    bf::Coroutine Loop() {
        // Never finishes, so all 10 routines are still running after the warm-up and each measured
        // frame has them to resume.
        for (;;) {
            ++frames;
            co_await bf::NextFrame{};
        }
    }
};

void BM_CoreFrame(benchmark::State& state) {
    bf::Engine engine;
    bf::Scene& scene = engine.NewEmptyScene("Bench");
    for (int i = 0; i < 1000; ++i) scene.CreateObject("idle").AddComponent<Idle>();
    for (int i = 0; i < 10; ++i) {
        auto& l = scene.CreateObject("looper").AddComponent<Looper>();
        l.StartRoutine(l.Loop());
    }
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60.0f);  // warm up
    bench::RunCountingAllocations(state, [&] { engine.Frame(1.0f / 60.0f); });
}
BENCHMARK(BM_CoreFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
