/*
 * Builds what the animation tests run on: a small skinned rig, clips whose pose at a given time is
 * easy to work out by hand, and controllers parsed from JSON text. Clips have to be in the model
 * before a controller is parsed, because clip names are looked up there during the parse. Events
 * that the clips fire are kept by the recorder as text, which tests then count.
 */
#include "AnimationFixtures.h"

#include <algorithm>

#include "engine/data/TypeRegistry.h"

namespace bf::test {

// Compares whole strings, so the argument must be written as recorded: Volume(0.25f) is stored
// through std::to_string as "Volume(0.250000)".
int EventRecorder::CountOf(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void EventRecorder::Register() {
    TypeRegistry::Get()
        .Component<EventRecorder>("EventRecorder")
        .Method("AnimationEnd", &EventRecorder::AnimationEnd)
        .Method("Hit", &EventRecorder::Hit)
        .Method("Count", &EventRecorder::Count)
        .Method("Volume", &EventRecorder::Volume)
        .Method("Play", &EventRecorder::Play);
}

std::unique_ptr<AnimationClip> SlideClip(std::string name, float length, bool loop, float from, float to) {
    auto clip = std::make_unique<AnimationClip>(std::move(name));
    clip->length = length;
    clip->loop = loop;
    BoneCurves& hips = clip->Bone("Hips");
    hips.position.Add(0, Vector3(from, 1, 0));
    // Two keys interpolate linearly, so with length 1 and a slide from 0 to 1 the x of Hips equals
    // the clip time in seconds.
    hips.position.Add(length, Vector3(to, 1, 0));
    return clip;
}

std::unique_ptr<AnimationClip> HoldClip(std::string name, float length, bool loop, float x, float spineDegrees) {
    auto clip = std::make_unique<AnimationClip>(std::move(name));
    clip->length = length;
    clip->loop = loop;
    // A single key holds at every time; y = 1 is the rest height of Hips in TinyRig.
    clip->Bone("Hips").position.Add(0, Vector3(x, 1, 0));
    clip->Bone("Hips/Spine").rotation.Add(0, AngleAxis(spineDegrees, Vector3Up));
    return clip;
}

std::unique_ptr<Model> TinyRig() {
    auto m = std::make_unique<Model>();
    m->name = "Tiny";
    // A parent must be pushed before its children, since `parent` indexes the nodes made so far.
    auto node = [&](std::string name, std::string path, int parent, Vector3 position) {
        ModelNode n;
        n.name = std::move(name);
        n.path = std::move(path);
        n.parent = parent;
        n.position = position;
        m->nodes.push_back(n);
        if (parent >= 0) m->nodes[static_cast<size_t>(parent)].children.push_back(static_cast<int>(m->nodes.size()) - 1);
    };
    node("Rig", "", -1, Vector3(0));
    node("Hips", "Hips", 0, Vector3(0, 1, 0));
    node("Spine", "Hips/Spine", 1, Vector3(0, 0.3f, 0));
    node("Tail", "Hips/Tail", 1, Vector3(0, 0, -0.2f));
    node("Body", "Body", 0, Vector3(0));
    auto mesh = std::make_shared<Mesh>("body");
    mesh->positions = {Vector3(0, 1, 0), Vector3(0.1f, 1.3f, 0), Vector3(-0.1f, 1.3f, 0)};
    mesh->indices = {0, 1, 2};
    // These index the skin's joint list {1, 2, 3}, not the nodes: 0 is Hips and 1 is Spine.
    mesh->boneIndices = {glm::u16vec4(0), glm::u16vec4(1, 0, 0, 0), glm::u16vec4(1, 0, 0, 0)};
    mesh->boneWeights = {Vector4(1, 0, 0, 0), Vector4(1, 0, 0, 0), Vector4(1, 0, 0, 0)};
    mesh->RecalculateBounds();
    m->meshes.push_back(ModelMesh{mesh, Material::Create(Color::white)});
    m->skins.push_back(ModelSkin{{1, 2, 3}, {Matrix4(1), Matrix4(1), Matrix4(1)}, 1});
    m->nodes[4].mesh = 0;
    m->nodes[4].skin = 0;
    return m;
}

std::unique_ptr<AnimatorController> ControllerFor(const Model& model, const std::string& json, int* errors) {
    ReadContext ctx("animators/test.animator.json");
    auto lookup = [&model](std::string_view, std::string_view clip, std::string& error) -> const AnimationClip* {
        const AnimationClip* c = model.FindClip(clip);
        if (!c) error = "no clip '" + std::string(clip) + "'";
        return c;
    };
    // Malformed JSON text throws from parse(); content errors are counted in `ctx`, also when no
    // controller comes back.
    auto controller = AnimatorController::Read(nlohmann::json::parse(json), ctx, lookup);
    if (errors) *errors = ctx.ErrorCount();
    if (controller) controller->name = "test";
    return controller;
}

}  // namespace bf::test
