// CPU cost of one frame of the renderer off-screen: 100 skinned characters, 200 static props and
// 50 sprites. "BuildFrame" is our own work (visibility and batching); "Submit" adds the GL calls
// (on llvmpipe these include vertex processing, which a GPU does elsewhere); "Frame" waits for
// the picture as well.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/animation/Model.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/GltfMesh.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace bf {
namespace {

// Builds a fixed scene of characters, props and sprites in front of a camera, then times the
// renderer's stages on it. The benchmarks make a scene of their own and, instead of running whole
// engine frames, advance the frame count, update visibility and then build or render, in that
// order, since drawing relies on the visibility just found. Without a GL context the constructor
// stops early and leaves the render pointer null, so the off-screen benchmarks test it before
// anything else.
struct CrowdScene {
    Engine engine;
    RenderSystem* render = nullptr;
    std::unique_ptr<Model> zombie;
    int bones = 0;

    // detail 0: the zombie model and the generated scenery. 1: 24-vertex two-bone characters.
    // 2: boxes for the props too, so that the GL calls themselves are measured rather than
    // llvmpipe's vertex shading (a GPU's work).
    CrowdScene(RenderMode mode, int detail) {
        const bool lowPoly = detail >= 1;
        Scene& scene = engine.NewEmptyScene("Bench");
        auto system = RenderSystem::Create(mode, 1280, 720);
        if (!system) return;
        // The engine takes ownership; the pointer kept here is for calling the stages one by one.
        render = &engine.AddSystem(std::move(system));

        SceneObject& cam = scene.CreateObject("Camera");
        cam.GetTransform().SetPosition({22, 6, 0});
        // From (22, 6, 0) this direction leads through (0, 1, 0), the middle of the front row of
        // characters.
        cam.GetTransform().SetRotation(LookRotation(Normalized(Vector3(-22, -5, 0))));
        Camera& c = cam.AddComponent<Camera>();
        c.fog = true;
        SceneObject& sun = scene.CreateObject("Sun");
        sun.GetTransform().SetRotation(LookRotation(Normalized(Vector3(-0.6f, -1, 0.5f))));
        sun.AddComponent<Light>();

        const std::filesystem::path generated = BF_GENERATED_DIR;
        std::string error;
        // Stays null for low detail and when loading fails; the loop below then builds columns
        // instead.
        if (!lowPoly) zombie = Model::Load(generated / "models" / "zombie.gltf", "zombie", error);
        const std::shared_ptr<Material> skin = Material::Create(Color{0.4f, 0.6f, 0.4f, 1});
        // A copy, because the vertices are changed below. The 100 columns share this one mesh and
        // one material.
        auto column = std::make_shared<Mesh>(*CreateBox({0.5f, 2, 0.5f}));
        for (Vector3& v : column->positions) v.y += 1;
        column->boneWeights.assign(column->positions.size(), Vector4(1, 0, 0, 0));
        // After the shift the box spans y = 0 to 2, so the top corners follow bone 1, the chest,
        // and the bottom ones bone 0. The indices refer to the order of the bones list below.
        for (const Vector3& v : column->positions) column->boneIndices.push_back(glm::u16vec4(v.y > 1 ? 1 : 0, 0, 0, 0));
        // Needed after the shift: bounds from before it would be 1 m too low for the visibility
        // test.
        column->RecalculateBounds();
        for (int i = 0; i < 100; ++i) {
            // Five rows of 20: i = 47 gives x = -4 and z = 7 * 1.5 - 15 = -4.5.
            const Vector3 p{-float(i / 20) * 2.0f, 0, float(i % 20) * 1.5f - 15};
            if (zombie) {
                SceneObject& z = InstantiateModel(*zombie, scene);
                z.GetTransform().SetPosition(p);
                continue;
            }
            SceneObject& o = scene.CreateObject("Column");
            o.GetTransform().SetPosition(p);
            SceneObject& chest = scene.CreateObject("Chest", &o.GetTransform());
            chest.GetTransform().SetLocalPosition({0, 1, 0});
            auto& r = o.AddComponent<SkinnedMeshRenderer>();
            r.mesh = column;
            r.bones = {&o.GetTransform(), &chest.GetTransform()};
            r.inverseBindMatrices = {glm::inverse(o.GetTransform().LocalToWorld()), glm::inverse(chest.GetTransform().LocalToWorld())};
            r.material = skin;
        }
        std::shared_ptr<Mesh> props[4];
        const char* names[4] = {"pine_tree", "rock_boulder", "fence", "broadleaf_tree"};
        for (int k = 0; k < 4; ++k) {
            if (detail < 2) props[k] = LoadGltfMesh(generated / "models" / "scenery" / (std::string(names[k]) + ".gltf"), error);
            // Serves detail 2, which loads nothing, and also a scenery file that fails to load, so
            // the prop count stays 200 either way.
            if (!props[k]) props[k] = CreateBox();
        }
        auto vertexColored = Material::Create(Color::white);
        vertexColored->vertexColors = true;
        for (int i = 0; i < 200; ++i) {
            SceneObject& o = scene.CreateObject("Prop");
            // Behind the characters, 20 rows of 10: i = 57 gives x = -12 - 21 = -33 and z = 15 -
            // 30 = -15.
            o.GetTransform().SetPosition({-12.0f - float(i % 10) * 3, 0, float(i / 10) * 3.0f - 30});
            // Cycles through the four meshes, so each is used by 50 props, which share one
            // material.
            o.AddComponent<MeshFilter>().mesh = props[i % 4];
            o.AddComponent<MeshRenderer>().material = vertexColored;
        }
        auto coin = Sprite::FromTexture(Texture::Solid(Color::yellow), 4);
        for (int i = 0; i < 50; ++i) {
            SceneObject& o = scene.CreateObject("Sprite");
            o.GetTransform().SetPosition({0, 2.5f, float(i) * 0.6f - 15});
            SpriteRenderer& s = o.AddComponent<SpriteRenderer>();
            s.sprite = coin;
            s.billboard = true;
        }
        engine.Frame(1.0f / 60);  // uploads and warm caches
        engine.Frame(1.0f / 60);
    }
};

// Copies the statistics as they stand after the loop; they are not averages over the iterations.
void Report(benchmark::State& state, const RenderSystem& render) {
    state.counters["drawCalls"] = render.Stats().drawCalls;
    state.counters["shadowDrawCalls"] = render.Stats().shadowDrawCalls;
    state.counters["instances"] = render.Stats().instances;
    state.counters["visible"] = render.Stats().visibleRenderers;
}

void BM_BuildFrame(benchmark::State& state) {
    CrowdScene s(RenderMode::Headless, 0);
    Scene& scene = s.engine.ActiveScene();
    // Kept outside the loop so that its lists can reuse their memory from one iteration to the
    // next.
    RenderFrame frame;
    FrameBuilder::Settings settings;
    for (auto _ : state) {
        ++Time::frameCount;  // fresh bounds, as every frame has
        s.render->UpdateVisibility(scene);
        FrameBuilder::Build(scene.Service<RenderWorld>(), settings, frame);
        benchmark::DoNotOptimize(frame.batches.data());
    }
    state.counters["batches"] = static_cast<double>(frame.batches.size());
}
BENCHMARK(BM_BuildFrame)->Unit(benchmark::kMillisecond);

void BM_SubmitOffscreen(benchmark::State& state) {
    CrowdScene s(RenderMode::Offscreen, static_cast<int>(state.range(0)));
    if (!s.render) {
        state.SkipWithError("no GL context");
        return;
    }
    Scene& scene = s.engine.ActiveScene();
    for (auto _ : state) {
        ++Time::frameCount;
        s.render->UpdateVisibility(scene);
        s.render->Render(scene);
        state.PauseTiming();
        // The wait is not timed, but it is needed: without it the work would pile up and slow the
        // submission of later iterations.
        s.render->WaitForGpu();
        state.ResumeTiming();
    }
    Report(state, *s.render);
}
// The three detail levels run as separate benchmarks, so the cost of vertex processing can be read
// from their difference.
BENCHMARK(BM_SubmitOffscreen)->Arg(0)->Arg(1)->Arg(2)->ArgName("detail")->Unit(benchmark::kMillisecond);

void BM_FrameOffscreen(benchmark::State& state) {
    CrowdScene s(RenderMode::Offscreen, 0);
    if (!s.render) {
        state.SkipWithError("no GL context");
        return;
    }
    Scene& scene = s.engine.ActiveScene();
    for (auto _ : state) {
        ++Time::frameCount;
        s.render->UpdateVisibility(scene);
        s.render->Render(scene);
        // Inside the timed part here, unlike in BM_SubmitOffscreen, so the result covers the
        // finished picture.
        s.render->WaitForGpu();
    }
    Report(state, *s.render);
}
BENCHMARK(BM_FrameOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bf

BENCHMARK_MAIN();
