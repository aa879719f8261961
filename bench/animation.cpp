// 100 animators on 19-bone humanoid rigs: a looping walk, a walk/run blend, and walk and run
// cross-fading back and forth. Counts heap allocations per frame (there should be none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Model.h"
#include "engine/core/Engine.h"
#include "engine/data/ReadContext.h"

#include "FrameAllocations.h"

namespace {

using namespace bf;

// Times engine frames over 100 instances of one rig, with the skeleton, clips and controller built
// in memory. The joint table feeds both the model's nodes and the clips' curves, so the two agree
// on bone paths. Crowd gives the animators one shared controller, then runs the same frame
// function as a warm-up and again under the allocation count. The mode decides only the speed
// parameter and whether the run flag is toggled.
struct Joint {
    const char* name;
    // Index into kJoints, -1 for the root. A parent must stand before its children, because Cycle
    // and Rig read the parent's finished path.
    int parent;
    Vector3 offset;
};
// The game's humanoid: hips, spine, chest, neck, head, two arms of three and two legs of four.
const Joint kJoints[] = {
    {"Hips", -1, {0, 0.95f, 0}},          {"Spine", 0, {0, 0.11f, 0}},         {"Chest", 1, {0, 0.16f, 0}},
    {"Neck", 2, {0, 0.24f, 0}},           {"Head", 3, {0, 0.09f, 0}},          {"LeftUpperArm", 2, {-0.19f, 0.2f, 0}},
    {"LeftLowerArm", 5, {-0.28f, 0, 0}},  {"LeftHand", 6, {-0.25f, 0, 0}},     {"RightUpperArm", 2, {0.19f, 0.2f, 0}},
    {"RightLowerArm", 8, {0.28f, 0, 0}},  {"RightHand", 9, {0.25f, 0, 0}},     {"LeftUpperLeg", 0, {-0.1f, -0.03f, 0}},
    {"LeftLowerLeg", 11, {0, -0.42f, 0}}, {"LeftFoot", 12, {0, -0.41f, 0}},    {"LeftToes", 13, {0, -0.065f, 0.13f}},
    {"RightUpperLeg", 0, {0.1f, -0.03f, 0}}, {"RightLowerLeg", 15, {0, -0.42f, 0}}, {"RightFoot", 16, {0, -0.41f, 0}},
    {"RightToes", 17, {0, -0.065f, 0.13f}},
};
constexpr int kJointCount = sizeof(kJoints) / sizeof(kJoints[0]);

// A cycle sampled at 30 Hz, like the generated clips: every joint swings about x.
std::unique_ptr<AnimationClip> Cycle(const char* name, float length, float amplitude) {
    auto clip = std::make_unique<AnimationClip>(name);
    clip->length = length;
    clip->loop = true;
    // One key more than there are intervals, so both ends get one: 1.3 s gives 39 + 1 = 40 keys,
    // and 0.75 s gives 22.5, rounded to 23, + 1 = 24.
    const int keys = static_cast<int>(std::lround(length * 30)) + 1;
    std::vector<std::string> paths(kJointCount);
    for (int j = 0; j < kJointCount; ++j)
        paths[size_t(j)] = kJoints[j].parent < 0 ? kJoints[j].name : paths[size_t(kJoints[j].parent)] + "/" + kJoints[j].name;
    for (int j = 0; j < kJointCount; ++j) {
        BoneCurves& bone = clip->Bone(paths[size_t(j)]);
        for (int k = 0; k < keys; ++k) {
            const float t = length * static_cast<float>(k) / static_cast<float>(keys - 1);
            // One full turn over the length makes the last key repeat the first, so the loop
            // closes without a jump. Adding j radians puts the joints out of step.
            const float phase = 2 * Pi * t / length + static_cast<float>(j);
            bone.rotation.Add(t, AngleAxis(amplitude * std::sin(phase), Vector3Right));
            // Only the hips get position keys; the doubled phase lifts them twice a cycle.
            if (j == 0) bone.position.Add(t, kJoints[0].offset + Vector3(0, 0.03f * std::sin(2 * phase), 0));
        }
    }
    clip->Prepare();
    clip->Bone("Step");  // never bound: stands for clips that name bones a rig lacks
    clip->events.push_back({0.0f, "Step", "left"});
    clip->events.push_back({length / 2, "Step", "right"});
    return clip;
}

std::unique_ptr<Model> Rig() {
    auto m = std::make_unique<Model>();
    m->name = "Walker";
    // Node 0 is the model's own root, so joint j becomes node j + 1: Chest, joint 2 with parent 1,
    // is node 3 under node 2.
    m->nodes.push_back(ModelNode{.name = "Walker"});
    for (int j = 0; j < kJointCount; ++j) {
        const int parent = kJoints[j].parent < 0 ? 0 : kJoints[j].parent + 1;
        ModelNode n;
        n.name = kJoints[j].name;
        n.parent = parent;
        // The root's name is left out, to match the paths Cycle gives its curves.
        n.path = parent == 0 ? n.name : m->nodes[size_t(parent)].path + "/" + n.name;
        n.position = kJoints[j].offset;
        m->nodes.push_back(n);
        m->nodes[size_t(parent)].children.push_back(static_cast<int>(m->nodes.size()) - 1);
    }
    m->clips.push_back(Cycle("walk", 1.3f, 25));
    m->clips.push_back(Cycle("run", 0.75f, 40));
    return m;
}

const char* kController = R"({
  "parameters": {"speed": "float", "run": "bool"},
  "layers": [{"entry": "Move", "states": [
    {"name": "Move", "blendTree": {"parameter": "speed", "children": [
      {"threshold": 0.7, "clip": "walk"}, {"threshold": 2.5, "clip": "run"}]},
     "transitions": [{"to": "Run", "duration": 0.25, "conditions": [{"parameter": "run"}]}]},
    {"name": "Run", "clip": "run",
     "transitions": [{"to": "Move", "duration": 0.25, "conditions": [{"parameter": "run", "mode": "IfNot"}]}]}
  ]}]
})";

enum class Mode { Walk, Blend, CrossFade };

void Crowd(benchmark::State& state, Mode mode) {
    // Declared before the engine, the model and controller outlive it, and with it the animators'
    // bare pointers to the controller.
    auto model = Rig();
    ReadContext ctx("bench.animator.json");
    auto controller = AnimatorController::Read(
        nlohmann::json::parse(kController), ctx,
        [&](std::string_view, std::string_view clip, std::string&) { return model->FindClip(clip); });
    Engine engine;
    Scene& scene = engine.NewEmptyScene("Bench");
    engine.AddSystem(std::make_unique<AnimationSystem>());
    std::vector<Animator*> animators;
    for (int i = 0; i < 100; ++i) {
        SceneObject& root = InstantiateModel(*model, scene);
        root.GetTransform().SetLocalPosition(Vector3(0, 0, static_cast<float>(i)));
        auto& a = root.AddComponent<Animator>();
        a.controller = controller.get();
        // 1.6 lies midway between the blend tree's thresholds, 0.7 and 2.5.
        a.SetFloat("speed", mode == Mode::Blend ? 1.6f : 0.7f);
        animators.push_back(&a);
    }
    long frames = 0;
    auto frame = [&] {
        // The flags flip every 30 frames, and neighbours are opposite: at frame 0 the even
        // animators get true, at frame 30 the odd ones.
        if (mode == Mode::CrossFade && frames % 30 == 0)
            for (size_t i = 0; i < animators.size(); ++i) animators[i]->SetBool("run", (frames / 30 + long(i)) % 2 == 0);
        engine.Frame(1.0f / 60.0f);
        ++frames;
    };
    for (int i = 0; i < 120; ++i) frame();  // warm up: bones bound, both states played, events reported
    // 120 is an even number of 30-frame turns, so restarting at 0 keeps the flags alternating.
    // After a warm-up of 150 the first toggle would set the same values again.
    frames = 0;
    bench::RunCountingAllocations(state, frame);
}

void BM_Animators_Walk(benchmark::State& s) { Crowd(s, Mode::Walk); }
void BM_Animators_WalkRunBlend(benchmark::State& s) { Crowd(s, Mode::Blend); }
void BM_Animators_CrossFade(benchmark::State& s) { Crowd(s, Mode::CrossFade); }
BENCHMARK(BM_Animators_Walk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Animators_WalkRunBlend)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Animators_CrossFade)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
