// Every mission of the game played by the mission player at the highest difficulty, headless,
// as the quest panel starts it (the quest chosen, its stored difficulty 5): every game behaviour,
// the zombie farm, the HUD and the experience bar. Frames of 1/60 s; after 5 s of warm-up every
// frame is timed until the goal is won or lost, the mission player's turn included, and its heap
// allocations counted. The heaviest mission is the one with the largest 99th percentile; every
// mission is held to the budgets, and a broken one fails the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "FrameAllocations.h"
#include "HeadlessGame.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/platform/SettingsStore.h"
#include "game/bot/MissionPlayer.h"
#include "game/missions/GoalBase.h"
#include "game/missions/Quest.h"
#include "game/missions/QuestView.h"
#include "game/zombies/Enemy.h"

namespace {

using namespace bf;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 5 * 60;  // the scene's first frames: its zombies are made
constexpr size_t kMaxFrames = 300 * 60;
constexpr int kDifficulty = 5;
constexpr double kBudgetP99Ms = 2;
constexpr double kBudgetSteadyAllocations = 0;

// The quests of the map, each with its mission scene.
constexpr const char* kQuests[] = {"old_farm", "crossroads", "refugee_road", "graveyard",
                                   "old_mill", "black_marsh", "monastery",   "citadel"};

struct Result {
    std::string mission;
    size_t frames = 0;
    double meanMs = 0;
    double p99Ms = 0;
    double allocationsPerFrame = 0;
    double allocationsPerSteadyFrame = 0;
    long steadyFrames = 0;
    long living = 0;
    bool won = false;
    bool overBudget = false;
};

// Made and torn down by main, before the engine's own statics go.
bf::bench::HeadlessGame* shared = nullptr;
std::vector<Result> results;

void BM_Mission(benchmark::State& state, const char* questName) {
    for (auto _ : state) {
        Engine& engine = *shared->engine;
        const Quest* quest = Assets::Load<Quest>(std::string("@data/quests/") + questName);
        if (!quest) {
            state.SkipWithError("the quest does not load: run from the repository (or set BF_ASSETS)");
            return;
        }
        SettingsStore::SetInt(quest->DifficultyKey(), kDifficulty);
        QuestView::currentQuest = quest;
        if (!engine.LoadSceneNow(quest->missionName) || !GoalBase::Instance) {
            state.SkipWithError("the quest's mission does not load");
            return;
        }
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
        long allocations = 0;
        double total = 0;
        while (frameMs.size() < kMaxFrames && !goal.IsComplete() && !goal.IsFailed) {
            const size_t objectsBefore = engine.ActiveScene().ObjectCount();
            const auto start = std::chrono::steady_clock::now();
            const long allocated = ::bench::AllocationsOf([&] {
                player.Tick(kFrame);
                engine.Frame(kFrame);
            });
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            total += ms;
            frameMs.push_back(ms);
            allocations += allocated;
            framesAllocating += allocated != 0 ? 1 : 0;
            // A frame in which the pool made no new zombie, arrow or effect, nor in the frame
            // before (a new one starts in the frame after it was made), is a steady one; the
            // frame that ends the mission (announcement, curtain, end screen) is not.
            const bool made = engine.ActiveScene().ObjectCount() != objectsBefore;
            const bool ended = goal.IsComplete() || goal.IsFailed;
            const bool steady = !made && !madeLastFrame && !ended;
            if (steady) {
                ++steadyFrames;
                steadyAllocations += allocated;
            }
            madeLastFrame = made;
        }
        state.SetIterationTime(total / 1000.0);

        Result r;
        r.mission = quest->missionName;
        for (Enemy* e : FindAll<Enemy>()) r.living += e->CurrentPhase() != EnemyPhase::Dead ? 1 : 0;
        r.frames = frameMs.size();
        const double frames = static_cast<double>(std::max<size_t>(r.frames, 1));
        std::sort(frameMs.begin(), frameMs.end());
        r.meanMs = total / frames;
        r.p99Ms = frameMs.empty() ? 0 : frameMs[frameMs.size() * 99 / 100];
        r.allocationsPerFrame = static_cast<double>(allocations) / frames;
        r.steadyFrames = steadyFrames;
        r.allocationsPerSteadyFrame =
            steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0;
        r.won = goal.IsComplete() && !goal.IsFailed;
        r.overBudget = r.p99Ms > kBudgetP99Ms || r.allocationsPerSteadyFrame > kBudgetSteadyAllocations;
        results.push_back(r);

        state.counters["frames"] = static_cast<double>(r.frames);
        state.counters["mean_ms"] = r.meanMs;
        state.counters["p99_ms"] = r.p99Ms;
        state.counters["allocs_per_frame"] = r.allocationsPerFrame;
        state.counters["frames_allocating"] = static_cast<double>(framesAllocating);
        state.counters["steady_frames"] = static_cast<double>(steadyFrames);
        state.counters["allocs_per_steady_frame"] = r.allocationsPerSteadyFrame;
        state.counters["zombies_living"] = static_cast<double>(r.living);
        state.counters["shots"] = player.Shots();
        state.counters["kills"] = goal.CurrentValue();
        state.counters["won"] = r.won ? 1 : 0;
        if (r.p99Ms > kBudgetP99Ms) state.SkipWithError("the 99th-percentile frame is over its budget");
        else if (r.allocationsPerSteadyFrame > kBudgetSteadyAllocations)
            state.SkipWithError("steady frames allocate");
    }
    QuestView::currentQuest = nullptr;
}

// The table of every mission, the heaviest named; false when one broke a budget.
bool Report() {
    if (results.empty()) return true;
    std::printf("\n%-12s %7s %7s %8s %8s %12s %13s %7s %4s\n", "mission", "frames", "steady", "mean_ms", "p99_ms",
                "allocs/frame", "allocs/steady", "living", "won");
    const Result* heaviest = &results.front();
    bool ok = true;
    for (const Result& r : results) {
        std::printf("%-12s %7zu %7ld %8.3f %8.3f %12.3f %13.3f %7ld %4s%s\n", r.mission.c_str(), r.frames,
                    r.steadyFrames, r.meanMs, r.p99Ms, r.allocationsPerFrame, r.allocationsPerSteadyFrame, r.living,
                    r.won ? "yes" : "no", r.overBudget ? "  OVER BUDGET" : "");
        if (r.p99Ms > heaviest->p99Ms) heaviest = &r;
        ok = ok && !r.overBudget;
    }
    std::printf("heaviest: %s (p99 %.3f ms; budget p99 <= %.1f ms, %.0f allocations per steady frame)\n",
                heaviest->mission.c_str(), heaviest->p99Ms, kBudgetP99Ms, kBudgetSteadyAllocations);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    for (const char* quest : kQuests)
        benchmark::RegisterBenchmark((std::string("BM_Mission/") + quest).c_str(), BM_Mission, quest)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bool ok = true;
    {
        bf::bench::HeadlessGame mission("mission");
        shared = &mission;
        benchmark::RunSpecifiedBenchmarks();
        ok = Report();
        shared = nullptr;
    }
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
