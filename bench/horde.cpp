// A full headless frame of a zombie horde with every game behaviour: N zombies from the walker
// and runner templates (states, voice, footsteps, blend noise, look, ragdoll helper over the
// 12 kinematic limbs, damage zone and player wall) walking to a target dummy and striking it.
// The crowd benchmark's frame at the same N is the yardstick: zombie i starts at
// z = 2 + (i mod 20) * 0.9 + U[0, 1] on the play line and walks to the dummy at z = 0; a static
// ground box; physics at 50 Hz, frames of 1/60 s. Animators always pose the bones, as the
// crowd's do, whether a camera sees them or not.
//   Walk:   the first 90 frames after a short warm-up, while the horde closes in.
//   Attack: the steady state 20 s later, every zombie at the dummy attacking it.
#include <benchmark/benchmark.h>

#include "FrameAllocations.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/data/Assets.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/setup/EngineSetup.h"
#include "game/GameTypes.h"
#include "game/core/PoolManager.h"
#include "game/player/IDamageable.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/ZombieTarget.h"

namespace {

using namespace bf;

struct Dummy : Behaviour, IDamageable {
    long blows = 0;
    void AddDamage(float) override { ++blows; }
};

Dummy* BuildHorde(Scene& scene, int count) {
    SceneObject& ground = scene.CreateObject("Ground");
    ground.SetLayer(LayerMask::NameToLayer("Ground"));
    auto& box = ground.AddComponent<BoxCollider>();
    box.SetSize({40, 1, 120});
    box.SetCenter({0, -0.5f, 0});

    SceneObject& target = scene.CreateObject("Dummy");
    target.SetLayer(LayerMask::NameToLayer("Player"));
    auto& body = target.AddComponent<CapsuleCollider>();
    body.SetHeight(1.8f);
    body.SetRadius(0.3f);
    body.SetCenter({0, 0.9f, 0});
    Dummy& dummy = target.AddComponent<Dummy>();
    target.AddComponent<ZombieTarget>().Eatable = [] { return false; };

    const Template* walker = Assets::Load<Template>("@templates/zombies/walker");
    const Template* runner = Assets::Load<Template>("@templates/zombies/runner");
    if (!walker || !runner) return nullptr;
    for (int i = 0; i < count; ++i) {
        const Vector3 start(0, 0, 2.0f + float(i % 20) * 0.9f + Random::Range(0.0f, 1.0f));
        SceneObject* z = PoolManager::Create(i % 2 ? runner : walker, start, Euler(0, 180, 0));
        if (!z) return nullptr;
        if (auto* a = z->GetComponent<Animator>()) a->cullingMode = AnimatorCullingMode::AlwaysAnimate;
    }
    return &dummy;
}

void Run(benchmark::State& state, int warmupFrames) {
    const int count = static_cast<int>(state.range(0));
    Random::InitState(1);
    RegisterEngineTypes(TypeRegistry::Get());
    RegisterGameTypes(TypeRegistry::Get());
    Engine engine;
    InstallEngineSystems(engine, EngineSetup{});
    Dummy* dummy = BuildHorde(engine.NewEmptyScene("Horde"), count);
    if (!dummy) {
        state.SkipWithError("the zombie templates did not load");
        return;
    }
    for (int i = 0; i < warmupFrames; ++i) engine.Frame(1.0f / 60.0f);
    const long blowsBefore = dummy->blows;
    const long frames = bench::RunCountingAllocations(state, [&] { engine.Frame(1.0f / 60.0f); });
    state.counters["blows_per_frame"] = static_cast<double>(dummy->blows - blowsBefore) / static_cast<double>(frames);
}

void BM_HordeWalk(benchmark::State& state) { Run(state, 30); }
void BM_HordeAttack(benchmark::State& state) { Run(state, 1200); }

BENCHMARK(BM_HordeWalk)->Arg(25)->Arg(50)->Arg(100)->Iterations(90)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HordeAttack)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
