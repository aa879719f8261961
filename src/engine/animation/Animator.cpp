/*
 * Plays an AnimatorController on one scene object and lets game code steer it through parameters,
 * layer weights and direct state changes. The playing state lives in an AnimatorRuntime, made on
 * first need and replaced when the controller changes; the const getters do not make one and fall
 * back on the controller's defaults. AnimationSystem lists the animator from OnEnable to OnDisable
 * and calls Evaluate, which advances, poses and writes, then sends the events to the object's
 * components. Such a call may change the controller, so the runtime being dispatched is kept until
 * its events are done.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <exception>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimatorRuntime.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace bf {
namespace {

const char* TypeLabel(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

// Event problems are reported once per clip and function for the whole run, not once per zombie.
bool FirstReport(const AnimationClip* clip, const AnimationEvent& e) {
    // Clips are told apart by address, so two clips of the same name are reported separately.
    static std::vector<std::pair<const AnimationClip*, uint32_t>> reported;
    const auto key = std::make_pair(clip, AnimatorHash(e.function));
    if (std::find(reported.begin(), reported.end(), key) != reported.end()) return false;
    reported.push_back(key);
    return true;
}

// Whether a method taking `kind` receives the event: one with an argument goes to the methods
// that take it, one without to those without a parameter (a sound's Play() is not a clip's
// Play(int)). Parameters no event can pass are tried, and reported, as before.
bool Receives(const AnimationEvent& e, ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return e.arg == EventArgKind::None;
        case ArgKind::Bool:
        case ArgKind::Int: return e.arg == EventArgKind::Int;
        case ArgKind::Float: return e.arg == EventArgKind::Float;
        case ArgKind::String: return e.arg == EventArgKind::String;
        default: return true;
    }
}

// A kind that no event can pass gets the empty argument; when invoke then returns false, Dispatch
// reports the mismatch.
MethodArg EventArg(const AnimationEvent& e, ArgKind kind) {
    switch (kind) {
        case ArgKind::Bool: return e.intArg != 0;
        case ArgKind::Int: return e.intArg;
        case ArgKind::Float: return e.floatArg;
        case ArgKind::String: return e.stringArg;
        default: return std::monostate{};
    }
}

}  // namespace

Animator::Animator() = default;
// The system's list holds plain pointers, so the animator must be out of it before it goes.
// Unregistering one that already left does nothing.
Animator::~Animator() { AnimationSystem::Unregister(*this); }

void Animator::OnEnable() { AnimationSystem::Register(*this); }

// Bound as it starts (a spare the pool makes starts at once) rather than in the first frame it
// plays, which may be in the middle of a fight.
void Animator::OnStart() {
    // Runtime() is null without a controller; Evaluate binds later if one is assigned after the
    // start.
    if (AnimatorRuntime* r = Runtime(); r && !r->Bound()) r->Bind(GetTransform());
}
void Animator::OnDisable() { AnimationSystem::Unregister(*this); }

AnimatorRuntime* Animator::Runtime() {
    // Nothing announces a new controller, so each access compares it with the one the runtime was
    // made for.
    if (runtime && &runtime->Controller() == controller) return runtime.get();
    // The runtime whose events are being called stays alive until they are done.
    if (runtime && runtime.get() == dispatching) retired = std::move(runtime);
    // Also drops the runtime when the controller was cleared. A new runtime is built from the
    // controller alone: parameter values and layer weights set on the old one are not carried
    // over.
    runtime.reset();
    if (controller) runtime = std::make_unique<AnimatorRuntime>(*controller);
    return runtime.get();
}

// Gives the parameter's index, which fits both the controller's list and the runtime's values, or
// -1 after a warning. Two types may be accepted; the warning names the first.
int Animator::Parameter(uint32_t hash, std::string_view name, AnimatorParameterType a, AnimatorParameterType b) const {
    // Reported once: game code sets parameters every frame, and a frame does not allocate.
    auto first = [&](uint32_t key) {
        if (std::find(warned.begin(), warned.end(), key) != warned.end()) return false;
        warned.push_back(key);
        return true;
    };
    auto shown = [&] { return name.empty() ? fmt::format("#{}", hash) : fmt::format("'{}'", name); };
    if (!controller) {
        // Key 0 stands for the missing controller, so this is said once however many parameters
        // are set.
        if (first(0)) LogWarning("animator on '{}' has no controller; parameter {} is ignored", Owner().Name(), shown());
        return -1;
    }
    const int index = controller->FindParameter(hash);
    if (index < 0) {
        if (first(hash))
            LogWarning("animator on '{}': controller '{}' has no parameter {}", Owner().Name(), controller->name, shown());
        return -1;
    }
    const AnimatorParameterType type = controller->parameters[static_cast<size_t>(index)].type;
    if (type != a && type != b) {
        if (first(hash))
            LogWarning("animator on '{}': parameter {} is a {}, not a {}", Owner().Name(), shown(), TypeLabel(type),
                       TypeLabel(a));
        return -1;
    }
    return index;
}

// A valid index implies a controller, so Runtime() is not null here. It makes the runtime if
// needed, which lets values be set before the first frame.
AnimatorValue* Animator::Slot(uint32_t hash, std::string_view name, AnimatorParameterType type) {
    const int i = Parameter(hash, name, type, type);
    return i < 0 ? nullptr : &Runtime()->parameters[static_cast<size_t>(i)];
}

// Reading makes no runtime: until one exists for this controller, the answer is the parameter's
// default. An unknown parameter or a wrong type gives an empty value.
AnimatorValue Animator::Current(uint32_t hash, std::string_view name, AnimatorParameterType a,
                                AnimatorParameterType b) const {
    const int i = Parameter(hash, name, a, b);
    if (i < 0) return {};
    if (runtime && &runtime->Controller() == controller) return runtime->parameters[static_cast<size_t>(i)];
    const AnimatorParameter& d = controller->parameters[static_cast<size_t>(i)];
    return {d.defaultFloat, d.defaultInt, d.defaultBool};
}

using P = AnimatorParameterType;

void Animator::SetFloat(std::string_view name, float v) {
    if (auto* p = Slot(StringToHash(name), name, P::Float)) p->f = v;
}
void Animator::SetFloat(uint32_t hash, float v) {
    if (auto* p = Slot(hash, {}, P::Float)) p->f = v;
}
void Animator::SetInteger(std::string_view name, int v) {
    if (auto* p = Slot(StringToHash(name), name, P::Int)) p->i = v;
}
void Animator::SetInteger(uint32_t hash, int v) {
    if (auto* p = Slot(hash, {}, P::Int)) p->i = v;
}
void Animator::SetBool(std::string_view name, bool v) {
    if (auto* p = Slot(StringToHash(name), name, P::Bool)) p->b = v;
}
void Animator::SetBool(uint32_t hash, bool v) {
    if (auto* p = Slot(hash, {}, P::Bool)) p->b = v;
}
void Animator::SetTrigger(std::string_view name) {
    // A trigger uses the bool of its value; in this class only ResetTrigger lowers it again.
    if (auto* p = Slot(StringToHash(name), name, P::Trigger)) p->b = true;
}
void Animator::SetTrigger(uint32_t hash) {
    if (auto* p = Slot(hash, {}, P::Trigger)) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (auto* p = Slot(StringToHash(name), name, P::Trigger)) p->b = false;
}
void Animator::ResetTrigger(uint32_t hash) {
    if (auto* p = Slot(hash, {}, P::Trigger)) p->b = false;
}
float Animator::GetFloat(std::string_view name) const { return Current(StringToHash(name), name, P::Float, P::Float).f; }
float Animator::GetFloat(uint32_t hash) const { return Current(hash, {}, P::Float, P::Float).f; }
int Animator::GetInteger(std::string_view name) const { return Current(StringToHash(name), name, P::Int, P::Int).i; }
int Animator::GetInteger(uint32_t hash) const { return Current(hash, {}, P::Int, P::Int).i; }
// Triggers are accepted too, so a caller can ask whether one is still set.
bool Animator::GetBool(std::string_view name) const { return Current(StringToHash(name), name, P::Bool, P::Trigger).b; }
bool Animator::GetBool(uint32_t hash) const { return Current(hash, {}, P::Bool, P::Trigger).b; }

bool Animator::HasParameter(uint32_t hash) const { return controller && controller->FindParameter(hash) >= 0; }

int Animator::LayerCount() const { return controller ? static_cast<int>(controller->layers.size()) : 0; }

float Animator::GetLayerWeight(int layer) const {
    // LayerCount is 0 without a controller, so this check also guards the controller pointer
    // below.
    if (layer < 0 || layer >= LayerCount()) return 0;
    if (runtime && &runtime->Controller() == controller) return runtime->LayerWeight(layer);
    return controller->layers[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= LayerCount()) {
        LogWarning("animator on '{}': there is no layer {}", Owner().Name(), layer);
        return;
    }
    // A layer in range implies a controller, so Runtime() is not null. A weight of 1.5 is passed
    // on as 1.
    Runtime()->SetLayerWeight(layer, Clamp01(weight));
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return {};
    if (runtime && &runtime->Controller() == controller) return runtime->StateInfo(layer, false);
    // Before there is a runtime, the layer is reported as being in its entry state; only the two
    // hashes are filled in.
    const AnimatorLayer& l = controller->layers[static_cast<size_t>(layer)];
    const AnimatorState& s = l.states[static_cast<size_t>(l.entryState)];
    AnimatorStateInfo info;
    info.nameHash = s.nameHash;
    info.tagHash = s.tagHash;
    return info;
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
    // Without a runtime for the present controller no transition can be under way, so the empty
    // info is the answer.
    if (layer < 0 || layer >= LayerCount() || !runtime || &runtime->Controller() != controller) return {};
    return runtime->StateInfo(layer, true);
}

bool Animator::IsInTransition(int layer) const {
    if (layer < 0 || layer >= LayerCount() || !runtime || &runtime->Controller() != controller) return false;
    return runtime->InTransition(layer);
}

// A cross-fade of zero length.
void Animator::Play(uint32_t stateHash, int layer, float normalizedTime) { CrossFade(stateHash, 0, layer, normalizedTime); }

void Animator::CrossFade(uint32_t stateHash, float duration, int layer, float normalizedTime) {
    AnimatorRuntime* r = Runtime();
    if (!r) {
        LogWarning("animator on '{}' has no controller to play a state of", Owner().Name());
        return;
    }
    // A negative layer means any: with three layers, -1 tries 0 to 2 and the first that has the
    // state plays it, while 1 tries only layer 1. A layer past the end skips the loop and ends in
    // the warning.
    const int first = layer < 0 ? 0 : layer, last = layer < 0 ? LayerCount() - 1 : layer;
    for (int l = first; l <= last && l < LayerCount(); ++l) {
        const int state = controller->FindState(l, stateHash);
        if (state < 0) continue;
        // A negative duration counts as an immediate change.
        r->Play(l, state, normalizedTime, std::max(duration, 0.0f));
        return;
    }
    LogWarning("animator on '{}': controller '{}' has no state #{} in {}", Owner().Name(), controller->name, stateHash,
               layer < 0 ? std::string("any layer") : "layer " + std::to_string(layer));
}

void Animator::Rebind() {
    // Binds even when already bound, unlike OnStart and Evaluate.
    if (AnimatorRuntime* r = Runtime()) r->Bind(GetTransform());
}

bool Animator::IsVisible() const {
    // A bound runtime answers directly; otherwise the children are searched on each call.
    if (runtime && &runtime->Controller() == controller && runtime->Bound()) return runtime->Visible();
    std::vector<SkinnedMeshRenderer*> found;
    Owner().FindAllInChildren(found, true);
    // With no skinned renderer below it, the object counts as visible.
    if (found.empty()) return true;
    // One renderer is enough, and one marked updateWhenOffscreen counts even off screen while it
    // is enabled and active.
    for (SkinnedMeshRenderer* r : found)
        if (r->IsVisible() || (r->updateWhenOffscreen && r->IsActiveAndEnabled())) return true;
    return false;
}

void Animator::Evaluate(float deltaTime) {
    AnimatorRuntime* r = Runtime();
    if (!r) return;
    // Covers a controller assigned after OnStart, whose new runtime is not bound yet.
    if (!r->Bound()) r->Bind(GetTransform());
    const bool visible = cullingMode == AnimatorCullingMode::AlwaysAnimate || r->Visible();
    // When hidden, CullCompletely stops here, so time stands still and no events come up.
    // CullUpdateTransforms goes on: time advances and events are sent, and only posing and writing
    // are skipped.
    if (!visible && cullingMode == AnimatorCullingMode::CullCompletely) return;
    // At speed 1.5 a frame of 0.02 s advances 0.03 s; speed 0 holds the pose.
    r->Advance(deltaTime * speed);
    if (visible) {
        r->Pose();
        r->Write();
    }
    // Last, so that receivers find this frame's pose written, and because a receiver may replace
    // the runtime: r is not used after this.
    if (!r->Events().empty()) Dispatch();
}

// Every component of this object whose registered type has the event's method, taking the
// event's kind of argument, gets the call.
void Animator::Dispatch() {
    AnimatorRuntime* r = runtime.get();
    // Tells Runtime() to move this runtime to retired instead of destroying it if a receiver
    // changes the controller. The pending list read below belongs to it.
    dispatching = r;
    const TypeRegistry& registry = TypeRegistry::Get();
    SceneObject& owner = Owner();
    const auto& pending = r->Events();
    for (size_t e = 0; e < pending.size(); ++e) {
        const AnimationEvent& event = *pending[e].event;
        int called = 0;
        // Size and element are read afresh each time round, because a called method may add or
        // remove components.
        for (size_t i = 0; i < owner.Components().size(); ++i) {
            Component& c = *owner.Components()[i];
            const TypeRecord* type = registry.RecordOf(c);
            if (!type || !type->fromComponent) continue;
            // The registry's methods take an untyped pointer to the registered type, so the
            // component is converted first; the same pointer serves the lookup and the call.
            void* object = type->fromComponent(&c);
            const MethodInfo* m = type->FindMethod(event.function, object);
            if (!m || !Receives(event, m->arg)) continue;
            // Counted before the call, so a receiver that throws or refuses the argument does not
            // also lead to the "no receiver" warning.
            ++called;
            bool fits = false;
            try {
                fits = m->invoke(object, EventArg(event, m->arg));
            } catch (const std::exception& ex) {
                LogError("{}.{} on '{}' failed in an animation event: {}", type->name, event.function, owner.Name(), ex.what());
                // The exception has been logged, so the argument is not reported as well. Unlike
                // the mismatch below, a throwing method is logged each time.
                fits = true;
            } catch (...) {
                LogError("{}.{} on '{}' failed in an animation event", type->name, event.function, owner.Name());
                fits = true;
            }
            if (!fits && FirstReport(pending[e].clip, event))
                LogError("{}.{} on '{}' takes {}, which an animation event cannot pass", type->name, event.function,
                         owner.Name(), m->argType);
        }
        // FirstReport comes last in the condition because it records the pair: asked earlier, it
        // would use up the report for an event that had a receiver.
        if (called == 0 && FirstReport(pending[e].clip, event))
            LogWarning("animation event '{}' of clip '{}' has no receiver on '{}'", event.function, pending[e].clip->name,
                       owner.Name());
    }
    // The mark is cleared before the retired runtime is destroyed. If the controller changed, r
    // and pending are gone after the reset.
    dispatching = nullptr;
    retired.reset();
}

// What scene data and name-based calls can reach. The casts pick the overloads that take a name,
// since SetTrigger and ResetTrigger also exist for hashes.
void Animator::Describe(TypeBuilder<Animator>& t) {
    t.Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("cullingMode", &Animator::cullingMode)
        .Method("SetTrigger", static_cast<void (Animator::*)(std::string_view)>(&Animator::SetTrigger))
        .Method("ResetTrigger", static_cast<void (Animator::*)(std::string_view)>(&Animator::ResetTrigger))
        .Method("Rebind", &Animator::Rebind);
}

}  // namespace bf
