// Loading each mission headless from the menu, as the quest panel's play button does: the
// level's light, sky, ground, buildings and trees, the zombie farm with its prewarm, the player
// from the spawner, the canvas with the goal's texts. The menu is loaded first, as in a run; the
// first load of each mission also reads its level's models from disk, a later one (a replay
// from the end screen) finds them loaded. Each is timed with its first frame, in which the zombie
// farm places the dead that were already walking. The worst of the next second's frames, under
// the opening curtain, in which the farm and the mission make their spare zombies and effects,
// is reported beside it.
#include <benchmark/benchmark.h>

#include <chrono>

#include "HeadlessGame.h"

namespace {

using namespace bf;

bench::HeadlessGame* shared = nullptr;

constexpr double kBudgetMs = 150;  // a mission may keep a player waiting this long at most
constexpr const char* kMissions[] = {"OldFarm", "Crossroads", "RefugeeRoad", "Graveyard",
                                     "OldMill", "BlackMarsh", "Monastery", "Citadel"};

// The load and the mission's first frame, in which the farm prewarms its zombies.
double LoadMs(Engine& engine, const char* scene, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    ok = engine.LoadSceneNow(scene);
    if (ok) engine.Frame(1.0f / 60.0f);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// From the menu into the mission, timed from the load's start to the end of its first frame.
void BM_MissionLoad(benchmark::State& state, const char* mission) {
    Engine& engine = *shared->engine;
    double worst = 0;
    double curtainWorst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bool ok = engine.LoadSceneNow("Menu");
        engine.Frame(1.0f / 60.0f);
        state.ResumeTiming();
        const double ms = LoadMs(engine, mission, ok);
        if (!ok) {
            state.SkipWithError("the mission does not load: run from the repository (or set BF_ASSETS)");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        worst = std::max(worst, ms);
        for (int frame = 0; frame < 60; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            engine.Frame(1.0f / 60.0f);
            curtainWorst = std::max(curtainWorst,
                                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    state.counters["worst_ms"] = worst;
    state.counters["curtain_frame_worst_ms"] = curtainWorst;
    state.counters["budget_ms"] = kBudgetMs;
    if (worst > kBudgetMs) state.SkipWithError("a load of this mission is over its budget");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        bench::HeadlessGame game("missions");
        shared = &game;
        // The first load of each, then replays: registered in this order, run in this order.
        for (const char* mission : kMissions)
            benchmark::RegisterBenchmark((std::string("BM_MissionFirstLoad/") + mission).c_str(), BM_MissionLoad, mission)
                ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
        for (const char* mission : kMissions)
            benchmark::RegisterBenchmark((std::string("BM_MissionLoadAgain/") + mission).c_str(), BM_MissionLoad, mission)
                ->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
        shared = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
