// CPU cost of particles: 50 emitters with 30 live particles each (a steady stream with gravity,
// drag, colour and size curves), in view of the camera. "Simulate" is a whole headless engine
// frame (the emitters' AfterUpdate and the visibility pass); "BuildFrame" the draw list the
// renderer makes of them (one instanced batch per emitter).
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderWorld.h"

#include "FrameAllocations.h"

namespace bf {
namespace {

constexpr int kEmitters = 50;
constexpr float kFrame = 1.0f / 60.0f;

struct ParticleScene {
    Engine engine;
    Scene* scene = nullptr;
    std::vector<ParticleEmitter*> emitters;

    ParticleScene() {
        scene = &engine.NewEmptyScene("Bench");
        engine.AddSystem(RenderSystem::Create(RenderMode::Headless, 1280, 720));
        SceneObject& cam = scene->CreateObject("Camera");
        cam.GetTransform().SetPosition({14, 2, 0});
        cam.GetTransform().SetRotation(LookRotation(Vector3Left));
        cam.AddComponent<Camera>();
        for (int i = 0; i < kEmitters; ++i) {
            SceneObject& o = scene->CreateObject("Emitter");
            o.GetTransform().SetPosition({0, 1 + float(i / 10), float(i % 10) * 1.5f - 7});
            ParticleEmitter& e = o.AddComponent<ParticleEmitter>();
            e.looping = true;
            e.rate = 30;
            e.lifetime = {0.9f, 1.1f};
            e.maxParticles = 48;
            e.startSpeed = {1, 2};
            e.startSize = {0.05f, 0.12f};
            e.coneAngle = 35;
            e.gravity = {0, -9.8f, 0};
            e.drag = 1;
            e.startColor = Color{0.45f, 0.03f, 0.03f, 1};
            e.colorOverLife = ColorGradient({{0, Color::white}, {0.6f, Color{0.8f, 0.8f, 0.8f, 1}}, {1, Color{0.4f, 0.4f, 0.4f, 0}}});
            e.sizeOverLife = AnimationCurve({{0, 0.7f, 0, 0}, {0.15f, 1, 0, 0}, {1, 0.8f, 0, 0}});
            emitters.push_back(&e);
        }
        for (int i = 0; i < 120; ++i) engine.Frame(kFrame);  // two seconds: the streams are full
    }

    int Live() const {
        int n = 0;
        for (const ParticleEmitter* e : emitters) n += e->LiveCount();
        return n;
    }
};

void BM_ParticlesSimulate(benchmark::State& state) {
    ParticleScene s;
    long live = 0;
    const long frames = bench::RunCountingAllocations(state, [&] {
        s.engine.Frame(kFrame);
        live += s.Live();
    });
    state.counters["live_particles"] = static_cast<double>(live) / static_cast<double>(frames);
}
BENCHMARK(BM_ParticlesSimulate)->Unit(benchmark::kMicrosecond);

void BM_ParticlesBuildFrame(benchmark::State& state) {
    ParticleScene s;
    RenderFrame frame;
    RenderWorld& world = RenderWorld::Of(*s.scene);
    FrameBuilder::Build(&world, FrameBuilder::Settings{}, frame);  // lists reach their size
    bench::RunCountingAllocations(state, [&] {
        FrameBuilder::Build(&world, FrameBuilder::Settings{}, frame);
        benchmark::DoNotOptimize(frame.particles.data());
    });
    state.counters["batches"] = static_cast<double>(frame.batches.size());
    state.counters["particles"] = static_cast<double>(frame.particles.size());
}
BENCHMARK(BM_ParticlesBuildFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bf

BENCHMARK_MAIN();
