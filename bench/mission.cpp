// The heaviest test mission played by the mission player at the highest difficulty, headless:
// TestKills in waves at difficulty 5 (past the end of its tables: their last entries), a zombie
// out of the pool every second once the waves run into each other, every game behaviour, the
// HUD and the experience bar. Frames of 1/60 s; after 5 s of warm-up every frame is timed until
// the goal is won or lost, the mission player's turn included, and its heap allocations counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "AllocationCounter.h"
#include "HeadlessGame.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/bot/MissionPlayer.h"
#include "game/missions/GoalBase.h"
#include "game/zombies/DifficultyManager.h"
#include "game/zombies/Enemy.h"

namespace {

using namespace bf;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 5 * 60;       // the scene's first frames: its zombies are made
constexpr size_t kMaxFrames = 300 * 60;
constexpr double kBudgetP99Ms = 2;

// Made and torn down by main, before the engine's own statics go.
bf::bench::HeadlessGame* shared = nullptr;

void BM_MissionPlayedAtTheHighestDifficulty(benchmark::State& state) {
    for (auto _ : state) {
        Engine& engine = *shared->engine;
        if (!engine.LoadSceneNow("TestKills") || !DifficultyManager::instance || !GoalBase::Instance) {
            state.SkipWithError("the TestKills mission does not load: run from the repository (or set BF_ASSETS)");
            return;
        }
        DifficultyManager::instance->debugDifficulty = 5;
        const GoalBase& goal = *GoalBase::Instance;
        MissionPlayer player(1);
        for (int i = 0; i < kWarmUpFrames; ++i) {
            player.Tick(kFrame);
            engine.Frame(kFrame);
        }
        std::vector<double> frameMs;
        frameMs.reserve(kMaxFrames);
        long framesAllocating = 0, steadyFrames = 0, steadyAllocations = 0;
        bool madeLastFrame = true;
        const long before = ::bench::Allocations();
        double total = 0;
        while (frameMs.size() < kMaxFrames && !goal.IsComplete() && !goal.IsFailed) {
            const long allocationsBefore = ::bench::Allocations();
            const size_t objectsBefore = engine.ActiveScene().ObjectCount();
            const auto start = std::chrono::steady_clock::now();
            player.Tick(kFrame);
            engine.Frame(kFrame);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            total += ms;
            frameMs.push_back(ms);
            const long allocated = ::bench::Allocations() - allocationsBefore;
            framesAllocating += allocated != 0 ? 1 : 0;
            // A frame in which the pool made no new zombie, arrow or effect, nor in the frame
            // before (a new one starts in the frame after it was made), is a steady one.
            const bool made = engine.ActiveScene().ObjectCount() != objectsBefore;
            if (!made && !madeLastFrame) {
                ++steadyFrames;
                steadyAllocations += allocated;
            }
            madeLastFrame = made;
        }
        const long allocations = ::bench::Allocations() - before;
        state.SetIterationTime(total / 1000.0);

        long living = 0;
        for (Enemy* e : FindAll<Enemy>()) living += e->CurrentPhase() != EnemyPhase::Dead ? 1 : 0;
        const double frames = static_cast<double>(std::max<size_t>(frameMs.size(), 1));
        std::sort(frameMs.begin(), frameMs.end());
        state.counters["frames"] = static_cast<double>(frameMs.size());
        state.counters["mean_ms"] = total / frames;
        state.counters["p99_ms"] = frameMs.empty() ? 0 : frameMs[frameMs.size() * 99 / 100];
        state.counters["p99_budget_ms"] = kBudgetP99Ms;
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
        state.counters["frames_allocating"] = static_cast<double>(framesAllocating);
        state.counters["steady_frames"] = static_cast<double>(steadyFrames);
        state.counters["allocs_per_steady_frame"] =
            steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0;
        state.counters["zombies_living"] = static_cast<double>(living);
        state.counters["shots"] = player.Shots();
        state.counters["kills"] = goal.CurrentValue();
        state.counters["won"] = goal.IsComplete() && !goal.IsFailed ? 1 : 0;
    }
}

// One mission from the end of the warm-up until the goal is won or lost.
BENCHMARK(BM_MissionPlayedAtTheHighestDifficulty)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        bf::bench::HeadlessGame mission("mission");
        shared = &mission;
        benchmark::RunSpecifiedBenchmarks();
        shared = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
