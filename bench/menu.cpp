// Loading the menu scene headless, as the game opens on it: the podium of four archers with
// their models and animators, the world map with its markers, trails and scenery, the canvas with
// the item strips and the quest panel, the texts of the current language. The first load of a
// run also reads every model, sprite, sound and font from disk; a later one (back from a
// mission) finds them loaded. The settings store is a fresh one, as a new player's.
#include <benchmark/benchmark.h>

#include <chrono>

#include "HeadlessGame.h"

namespace {

using namespace bf;
using MenuEngine = bench::HeadlessGame;

// Made and torn down by main, before the engine's own statics go.
MenuEngine* shared = nullptr;
MenuEngine& Shared() { return *shared; }

constexpr double kBudgetMs = 150;  // the menu may keep a player waiting this long at most

// Timed by hand: one load is a whole iteration, and the first must be the run's first.
double LoadMs(Engine& engine, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    ok = engine.LoadSceneNow("Menu");
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_MenuFirstLoad(benchmark::State& state) {
    for (auto _ : state) {
        bool ok = false;
        const double ms = LoadMs(*Shared().engine, ok);
        if (!ok) {
            state.SkipWithError("the menu scene does not load: run from the repository (or set BF_ASSETS)");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        state.counters["budget_ms"] = kBudgetMs;
        if (ms > kBudgetMs) state.SkipWithError("the first load of the menu is over its budget");
    }
}

void BM_MenuLoadAgain(benchmark::State& state) {
    Engine& engine = *Shared().engine;
    for (auto _ : state) {
        bool ok = false;
        const double ms = LoadMs(engine, ok);
        if (!ok) {
            state.SkipWithError("the menu scene does not load");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        state.PauseTiming();
        engine.Frame(1.0f / 60.0f);  // a frame on the menu, as a player sees it before leaving
        state.ResumeTiming();
    }
}

// The first load must run first, once.
BENCHMARK(BM_MenuFirstLoad)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuLoadAgain)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        MenuEngine menu("menu");
        shared = &menu;
        benchmark::RunSpecifiedBenchmarks();
        shared = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
