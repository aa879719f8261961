// A full headless frame of a walking crowd, the workload fixed so that it compares with other
// engines: N humanoids of the generated rig (19 bones), each playing a looping walk and carrying
// 12 kinematic capsule limb bodies (radius 0.08) that follow its bones, declared as data
// (templates/sandbox/limbed_zombie); each walks along x = 0
// towards z = 20 at 1.2 m/s, turning to face it; character i starts at
// z = -30 + (i mod 20) * 3 + U[0, 1]; a static ground box; physics at 50 Hz, frames of 1/60 s.
// The characters converge, as zombies do around the player.
#include <benchmark/benchmark.h>

#include "FrameAllocations.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/Model.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/LimbRig.h"
#include "engine/setup/EngineSetup.h"
#include "game/GameTypes.h"

namespace {

using namespace bf;

struct CrowdWalker : Behaviour {
    static constexpr float kSpeed = 1.2f;  // metres per second
    void Update() override {
        Transform& t = GetTransform();
        const Vector3 p = t.Position();
        const Vector3 goal(0, 0, 20);
        const Vector3 to = goal - p;
        if (glm::length(to) < 0.05f) return;
        t.SetPositionAndRotation(MoveTowards(p, goal, kSpeed * Time::deltaTime), LookRotation(to));
    }
};

bool BuildCrowd(Scene& scene, int count) {
    const Template* limbed = Assets::Load<Template>("@templates/sandbox/limbed_zombie");
    const AnimatorController* walk = Assets::Load<AnimatorController>("@animators/crowd_walk");
    if (!limbed || !walk) return false;
    SceneObject& ground = scene.CreateObject("Ground");
    ground.SetLayer(LayerMask::NameToLayer("Ground"));
    auto& box = ground.AddComponent<BoxCollider>();
    box.SetSize({40, 1, 120});
    box.SetCenter({0, -0.5f, 0});
    for (int i = 0; i < count; ++i) {
        const Vector3 start(0, 0, -30.0f + float(i % 20) * 3.0f + Random::Range(0.0f, 1.0f));
        SceneObject* o = Instantiate(*limbed, scene, start, Quaternion(1, 0, 0, 0));
        if (!o || !o->GetComponent<LimbRig>() || o->GetComponent<LimbRig>()->LimbCount() != 12) return false;
        auto* animator = static_cast<Animator*>(o->AddComponent(TypeOf<Animator>()));
        animator->controller = walk;
        o->AddComponent<CrowdWalker>();
    }
    return true;
}

// Each count is timed over the same frames of the same simulated seconds. Left to pick its own
// number of frames, a larger crowd was timed over fewer frames, nearly all while still walking,
// and a smaller one largely after it had gathered on the goal, where a frame is cheaper: the ratio
// between counts then measured that as well as the cost of a character.
void RunCrowd(benchmark::State& state, int warmFrames) {
    const int count = static_cast<int>(state.range(0));
    Random::InitState(1);
    RegisterEngineTypes(TypeRegistry::Get());
    RegisterGameTypes(TypeRegistry::Get());
    Engine engine;
    InstallEngineSystems(engine, EngineSetup{});
    if (!BuildCrowd(engine.NewEmptyScene("Crowd"), count)) {
        state.SkipWithError("the crowd could not be built: run from the repository (or set BF_ASSETS) in a build with "
                            "its generated models");
        return;
    }
    for (int i = 0; i < warmFrames; ++i) engine.Frame(1.0f / 60.0f);
    bench::RunCountingAllocations(state, [&] { engine.Frame(1.0f / 60.0f); });
}

// Seconds 2 to 22: the crowd walks, the first arrivals gather on the goal.
void BM_CrowdFrame(benchmark::State& state) { RunCrowd(state, 120); }
// After 45 s every character stands on the goal, all on one spot, still animated.
void BM_CrowdGathered(benchmark::State& state) { RunCrowd(state, 2700); }

BENCHMARK(BM_CrowdFrame)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Iterations(1200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdGathered)->Arg(100)->Arg(200)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
