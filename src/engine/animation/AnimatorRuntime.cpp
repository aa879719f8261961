/*
 * Plays an animator's layered state machines and turns them into bone transforms in three steps
 * per frame. Advance moves each layer's normalized time, gathers clip events and may start one
 * transition; Pose samples the clips and stacks the layers; Write stores the result in the bones.
 * Bind must come first, since Pose and Write return at once without it, and each layer needs a
 * state from Advance or Play before a bound Pose. Layers share one parameter set, so a trigger
 * used up by one layer is gone for the layers after it.
 */
#include "engine/animation/AnimatorRuntime.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace bf {
namespace {

// A pass of one frame never counts more loops than this (a huge speed must not stall a frame).
constexpr double kMaxLoopsPerStep = 64;
// Events collected per animator and frame beyond this are dropped.
constexpr size_t kMaxEventsPerFrame = 64;

// The two children of a 1-D tree around v and the weight of the second.
struct Segment {
    // When both indices are equal a single child is meant, t is 0, and callers take that child
    // without blending.
    size_t first = 0, second = 0;
    float t = 0;
};
// Values outside the thresholds hold the end child instead of extrapolating. With thresholds -1,
// 0, 1, 2 a value of 0.25 gives children 1 and 2 with t 0.25, and 5 gives child 3 alone. The list
// must not be empty and must ascend.
Segment Locate(const std::vector<float>& thresholds, float v) {
    const size_t n = thresholds.size();
    // Written as a negated comparison so that NaN also lands on the first child.
    if (n == 1 || !(v > thresholds.front())) return {0, 0, 0};
    if (v >= thresholds.back()) return {n - 1, n - 1, 0};
    size_t i = 0;
    while (i + 1 < n && !(v < thresholds[i + 1])) ++i;
    const float span = thresholds[i + 1] - thresholds[i];
    return {i, i + 1, span > 0 ? (v - thresholds[i]) / span : 0.0f};
}

// q and -q are the same rotation, but summed with weights they would cancel out. Flipping each
// term toward one reference keeps the sum meaningful.
Quaternion SameHemisphere(const Quaternion& q, const Quaternion& reference) {
    return glm::dot(q, reference) < 0 ? -q : q;
}

// Normalized in line: once per bone and layer, so the call and its return through memory show.
inline Quaternion Unit(const Quaternion& q) {
    const float d = glm::dot(q, q);
    // A sum that has cancelled to almost nothing has no direction to keep, so it becomes the
    // identity rather than being divided by a length near zero.
    return d > 1e-24f ? q * (1.0f / std::sqrt(d)) : QuaternionIdentity;
}

}  // namespace

// Rotations start as four zeros, not as the identity, because they are the start of a weighted sum
// and an identity would be counted into it.
void AnimatorRuntime::PoseBuffer::Resize(size_t n) {
    position.assign(n, Vector3(0));
    rotation.assign(n, Quaternion(0, 0, 0, 0));
    scale.assign(n, Vector3(0));
    positionWeight.assign(n, 0);
    rotationWeight.assign(n, 0);
    scaleWeight.assign(n, 0);
}

// Refills without resizing, so nothing is allocated. Pose needs this before every layer, since
// Accumulate only adds to what is there.
void AnimatorRuntime::PoseBuffer::Clear() {
    std::fill(position.begin(), position.end(), Vector3(0));
    std::fill(rotation.begin(), rotation.end(), Quaternion(0, 0, 0, 0));
    std::fill(scale.begin(), scale.end(), Vector3(0));
    std::fill(positionWeight.begin(), positionWeight.end(), 0.0f);
    std::fill(rotationWeight.begin(), rotationWeight.end(), 0.0f);
    std::fill(scaleWeight.begin(), scaleWeight.end(), 0.0f);
}

// The controller is kept by reference and must outlive the runtime. Layer states stay at -1 here;
// the first Advance enters each layer's entry state unless Play has chosen one before.
AnimatorRuntime::AnimatorRuntime(const AnimatorController& c) : controller(c) {
    parameters.resize(c.parameters.size());
    for (size_t i = 0; i < c.parameters.size(); ++i) {
        parameters[i].f = c.parameters[i].defaultFloat;
        parameters[i].i = c.parameters[i].defaultInt;
        parameters[i].b = c.parameters[i].defaultBool;
    }
    layers.resize(c.layers.size());
    for (size_t i = 0; i < c.layers.size(); ++i) layers[i].weight = c.layers[i].weight;
    const size_t n = c.channels.size();
    final.Resize(n);
    accum.Resize(n);
    layerPose.resize(c.layers.size());
    snapshot.resize(c.layers.size());
    for (auto& p : layerPose) p.Resize(n);
    for (auto& p : snapshot) p.Resize(n);
    // Room for the current state and the one being left to reach every motion once each.
    leaves.reserve(c.motions.size() * 2 + 2);
    events.reserve(kMaxEventsPerFrame);
}

// ---- binding

void AnimatorRuntime::Bind(Transform& root) {
    // Binding again starts from scratch, and the rest pose is then whatever pose the bones have at
    // that moment, including one written by an earlier frame.
    bindings.assign(controller.channels.size(), Binding{});
    for (size_t c = 0; c < controller.channels.size(); ++c) {
        const AnimatorChannel& ch = controller.channels[c];
        Transform* t = ch.path.empty() ? &root : root.Find(ch.path);
        if (!t) {
            // The model may sit below the animator's object: look for the bone by name.
            std::vector<Transform*> stack{&root};
            while (!stack.empty() && !t) {
                Transform* at = stack.back();
                stack.pop_back();
                if (at->Name() == ch.name) t = at;
                // Children are pushed last to first so that the first child is popped first. The
                // search thus runs depth first in child order, and of several bones with the same
                // name the first in that order wins.
                for (auto it = at->Children().rbegin(); it != at->Children().rend(); ++it) stack.push_back(*it);
            }
        }
        Binding& b = bindings[c];
        // A bone that was not found keeps writable false, which makes Accumulate and Write pass
        // over it while the channel indices stay aligned.
        if (!t) continue;
        b.transform = t;
        b.restPosition = t->LocalPosition();
        b.restRotation = t->LocalRotation();
        b.restScale = t->LocalScale();
        // A channel outside every layer's mask stays unwritable, so the animator never overwrites
        // that bone.
        for (const AnimatorLayer& l : controller.layers) b.writable = b.writable || l.channelMask[c];
    }
    renderers.clear();
    std::vector<SkinnedMeshRenderer*> found;
    root.Owner().FindAllInChildren(found, true);
    for (SkinnedMeshRenderer* r : found) {
        renderers.emplace_back(r);
        r->Bounds();  // its bones' boxes are worked out with the binding, not when first seen
    }
    bound = true;
}

// One visible renderer is enough. If no renderer is left, or there never was one, the answer is
// true, so an animator without a mesh does not count as hidden.
bool AnimatorRuntime::Visible() const {
    bool any = false;
    for (const auto& ref : renderers) {
        const SkinnedMeshRenderer* r = ref.Get();
        if (!r) continue;
        any = true;
        if (r->IsVisible() || (r->updateWhenOffscreen && r->IsActiveAndEnabled())) return true;
    }
    return !any;
}

// ---- motions

float AnimatorRuntime::Duration(int motion) const {
    if (motion < 0) return 0;
    const AnimatorMotion& m = controller.motions[static_cast<size_t>(motion)];
    if (!m.IsTree()) return m.clip && m.speed > 0 ? m.clip->length / m.speed : 0.0f;
    const Segment s = Locate(m.thresholds, parameters[static_cast<size_t>(m.parameter)].f);
    const float a = Duration(m.children[s.first]);
    if (s.first == s.second) return a;
    return a + (Duration(m.children[s.second]) - a) * s.t;
}

// Goes down the heavier child at each level; at exactly 0.5 the first child wins. The answer can
// change from frame to frame with the tree's parameter, and with it Loops and the clip whose
// events fire.
int AnimatorRuntime::DominantLeaf(int motion) const {
    while (motion >= 0) {
        const AnimatorMotion& m = controller.motions[static_cast<size_t>(motion)];
        if (!m.IsTree()) return motion;
        const Segment s = Locate(m.thresholds, parameters[static_cast<size_t>(m.parameter)].f);
        motion = m.children[s.t > 0.5f ? s.second : s.first];
    }
    return -1;
}

bool AnimatorRuntime::Loops(int motion) const {
    const int leaf = DominantLeaf(motion);
    return leaf >= 0 && controller.motions[static_cast<size_t>(leaf)].loop;
}

// ---- state machine

void AnimatorRuntime::Enter(Playback& p, int state, float normalizedTime) {
    p.state = state;
    p.time = normalizedTime;
    p.fresh = true;
}

void AnimatorRuntime::Advance(float deltaTime) {
    // The list lives only until the next Advance, so events have to be consumed before then.
    events.clear();
    for (size_t l = 0; l < layers.size(); ++l) UpdateLayer(l, deltaTime);
}

void AnimatorRuntime::UpdateLayer(size_t index, float deltaTime) {
    Layer& layer = layers[index];
    const AnimatorLayer& def = controller.layers[index];
    if (layer.current.state < 0) Enter(layer.current, def.entryState, 0);

    auto advance = [&](Playback& p) {
        const AnimatorState& state = def.states[static_cast<size_t>(p.state)];
        float rate = state.speed;
        if (state.speedParameter >= 0) rate *= parameters[static_cast<size_t>(state.speedParameter)].f;
        // Worked out anew each frame because a blend parameter may have moved. Time is kept
        // normalized, so a change of length alters the pace without making the pose jump.
        float duration = Duration(state.motion);
        // Empty states and single poses count time as if they lasted a second.
        if (!(duration > 0)) duration = 1;
        // Seconds become passes: a frame of 0.02 s at rate 1.5 over a 0.6 s motion adds 0.05. A
        // negative rate runs the time backward.
        double step = static_cast<double>(deltaTime) * rate / duration;
        step = std::clamp(step, -kMaxLoopsPerStep, kMaxLoopsPerStep);
        const double before = p.time;
        p.time += step;
        CollectEvents(state, before, p.time, p.fresh);
        p.fresh = false;
        return before;
    };

    // The time before the step is kept for TryTransitions, which needs both ends to see whether an
    // exit time was crossed.
    const double before = advance(layer.current);
    if (layer.inTransition) {
        // The state being left keeps moving and firing events during the fade. A frozen pose has
        // no time to advance.
        if (!layer.sourceSnapshot && layer.source.state >= 0) advance(layer.source);
        layer.fadeElapsed += std::fabs(deltaTime);
        // The update that completes the fade also returns below, so transitions are tested from
        // the next update on.
        if (layer.fadeElapsed >= layer.fadeDuration) {
            layer.inTransition = false;
            layer.source.state = -1;
            layer.sourceSnapshot = false;
        }
        return;  // a cross-fade runs to its end before the next transition is looked at
    }
    TryTransitions(index, before, layer.current.time);
}

// All conditions must hold, and then the exit time if there is one. Nothing is changed here: a
// trigger stays set when another condition fails and can still fire later. For any-state
// transitions too, the exit time is measured on the layer's current state.
bool AnimatorRuntime::Holds(const AnimatorTransition& t, const AnimatorState& from, double before,
                            double after) const {
    for (const AnimatorCondition& c : t.conditions) {
        const AnimatorValue& p = parameters[static_cast<size_t>(c.parameter)];
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
            case AnimatorConditionMode::Trigger: ok = p.b; break;
            case AnimatorConditionMode::IfNot: ok = !p.b; break;
            case AnimatorConditionMode::Greater:
                // Ints and floats live in different fields of the value, so the declared type
                // decides which one to read.
                ok = controller.parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Int
                         ? static_cast<float>(p.i) > c.threshold
                         : p.f > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = controller.parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Int
                         ? static_cast<float>(p.i) < c.threshold
                         : p.f < c.threshold;
                break;
            case AnimatorConditionMode::Equals: ok = static_cast<float>(p.i) == c.threshold; break;
            case AnimatorConditionMode::NotEqual: ok = static_cast<float>(p.i) != c.threshold; break;
        }
        if (!ok) return false;
    }
    if (!t.hasExitTime) return true;
    // Subtracting the exit time moves each crossing onto a whole number. With exit time 0.75, a
    // step from 1.7 to 1.8 goes from 0.95 to 1.05, the floor rises from 0 to 1 and the state
    // leaves; a step from 1.8 to 1.9 does not.
    const double e = t.exitTime;
    // Below one pass, a looping state leaves each time it passes the exit time; otherwise from
    // the exit time on.
    if (e < 1 && Loops(from.motion)) return std::floor(after - e) > std::floor(before - e);
    // Once reached, this stays true while the time runs forward, so conditions that come true
    // later still fire at once.
    return after >= e;
}

// At most one transition fires per call, because Play replaces the current state that the
// remaining ones were tested against.
bool AnimatorRuntime::TryTransitions(size_t index, double before, double after) {
    const AnimatorLayer& def = controller.layers[index];
    const int current = layers[index].current.state;
    const AnimatorState& state = def.states[static_cast<size_t>(current)];
    for (const AnimatorTransition& t : def.anyStateTransitions) {
        // Without this a condition that stays true, such as a bool, would restart the state again
        // and again.
        if (t.destination == current && !t.canTransitionToSelf) continue;
        if (Holds(t, state, before, after)) {
            Fire(index, t);
            return true;
        }
    }
    for (const AnimatorTransition& t : state.transitions)
        if (Holds(t, state, before, after)) {
            Fire(index, t);
            return true;
        }
    return false;
}

// Only triggers are used up; bools and numbers keep their values. This happens before the next
// layer is updated.
void AnimatorRuntime::Fire(size_t index, const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (c.mode == AnimatorConditionMode::Trigger) parameters[static_cast<size_t>(c.parameter)].b = false;
    Play(static_cast<int>(index), t.destination, t.offset, t.duration);
}

// Cross-fades to the state, or cuts to it when the duration is zero or nothing is playing yet.
// Both indices must be in range. After a transition fired by Advance the next Pose still shows the
// old state in full, as the elapsed time starts at 0.
void AnimatorRuntime::Play(int index, int state, float normalizedTime, float duration) {
    Layer& layer = layers[static_cast<size_t>(index)];
    if (duration > 0 && layer.current.state >= 0) {
        if (layer.inTransition) {
            // Fading again mid-fade: start from the pose shown last.
            Snapshot(static_cast<size_t>(index));
            layer.sourceSnapshot = true;
            layer.source.state = -1;
        } else {
            layer.source = layer.current;
            // It was entered earlier, so events at its start time must not count as newly reached.
            layer.source.fresh = false;
            layer.sourceSnapshot = false;
        }
        layer.inTransition = true;
        layer.fadeElapsed = 0;
        layer.fadeDuration = duration;
    } else {
        // A cut also drops any fade still running.
        layer.inTransition = false;
        layer.source.state = -1;
        layer.sourceSnapshot = false;
    }
    // Must come last, because the fade above copies the current playback as its source.
    Enter(layer.current, state, normalizedTime);
}

// Takes the layer's last result before its layer weight, together with how far each bone was
// covered. The buffers have equal sizes from the constructor, so the copies allocate nothing.
void AnimatorRuntime::Snapshot(size_t index) {
    const PoseBuffer& from = layerPose[index];
    PoseBuffer& to = snapshot[index];
    std::copy(from.position.begin(), from.position.end(), to.position.begin());
    std::copy(from.rotation.begin(), from.rotation.end(), to.rotation.begin());
    std::copy(from.scale.begin(), from.scale.end(), to.scale.begin());
    std::copy(from.positionWeight.begin(), from.positionWeight.end(), to.positionWeight.begin());
    std::copy(from.rotationWeight.begin(), from.rotationWeight.end(), to.rotationWeight.begin());
    std::copy(from.scaleWeight.begin(), from.scaleWeight.end(), to.scaleWeight.begin());
}

AnimatorStateInfo AnimatorRuntime::StateInfo(int index, bool next) const {
    const Layer& layer = layers[static_cast<size_t>(index)];
    const AnimatorLayer& def = controller.layers[static_cast<size_t>(index)];
    const Playback* p = &layer.current;
    // During a fade the current state is reported as the one being left and the next as the one
    // coming in. When fading from a frozen pose there is no source state, so both calls report the
    // destination.
    if (layer.inTransition && !layer.sourceSnapshot && layer.source.state >= 0 && !next) p = &layer.source;
    if (next && !layer.inTransition) return {};
    // Before the first update the entry state stands in.
    const int stateIndex = p->state >= 0 ? p->state : def.entryState;
    const AnimatorState& state = def.states[static_cast<size_t>(stateIndex)];
    AnimatorStateInfo info;
    info.nameHash = state.nameHash;
    info.tagHash = state.tagHash;
    info.normalizedTime = static_cast<float>(p->time);
    info.length = Duration(state.motion);
    info.speed = state.speed * (state.speedParameter >= 0 ? parameters[static_cast<size_t>(state.speedParameter)].f : 1.0f);
    info.loop = Loops(state.motion);
    return info;
}

// ---- events

void AnimatorRuntime::CollectEvents(const AnimatorState& state, double from, double to, bool inclusiveStart) {
    const int leafIndex = DominantLeaf(state.motion);
    if (leafIndex < 0) return;
    const AnimatorMotion& leaf = controller.motions[static_cast<size_t>(leafIndex)];
    const AnimationClip& clip = *leaf.clip;
    if (clip.events.empty()) return;
    auto add = [&](const AnimationEvent& e) {
        if (events.size() < kMaxEventsPerFrame) events.push_back({&e, &clip});
    };
    const double length = clip.length;
    // A clip without length has no times to pass, so its events fire once, on entry.
    if (!(length > 0)) {
        if (inclusiveStart)
            for (const AnimationEvent& e : clip.events) add(e);
        return;
    }
    const double a = from * length, b = to * length;
    const bool forward = b >= a;
    // One end of the range is left out so that an event lying exactly between two frames fires
    // once: forward takes times after a up to and including b, backward takes b up to but not
    // including a.
    auto passed = [&](double t) {
        if (forward) return (inclusiveStart ? t >= a : t > a) && t <= b;
        return t >= b && t < a;
    };
    if (!leaf.loop) {
        for (const AnimationEvent& e : clip.events)
            if (passed(e.time)) add(e);
        return;
    }
    const double lo = std::min(a, b), hi = std::max(a, b);
    // A step may span several passes. For a 1 s clip going from 0.9 to 2.1, passes 0 to 2 are
    // tried, and an event at 0.5 is tested at 0.5, 1.5 and 2.5; only 1.5 lies in the range.
    const double firstPass = std::floor(lo / length);
    const double lastPass = std::floor(hi / length);
    if (forward) {
        for (double k = firstPass; k <= lastPass; ++k)
            for (const AnimationEvent& e : clip.events)
                if (passed(k * length + e.time)) add(e);
    } else {
        // Passes and events are walked from the end, the order in which backward playback meets
        // them when the clip lists them by ascending time.
        for (double k = lastPass; k >= firstPass; --k)
            for (auto it = clip.events.rbegin(); it != clip.events.rend(); ++it)
                if (passed(k * length + it->time)) add(*it);
    }
}

// ---- pose

void AnimatorRuntime::AddLeaves(int motion, float weight, double time) {
    if (motion < 0 || !(weight > 0)) return;
    const AnimatorMotion& m = controller.motions[static_cast<size_t>(motion)];
    if (!m.IsTree()) {
        leaves.push_back({motion, weight, time});
        return;
    }
    const Segment s = Locate(m.thresholds, parameters[static_cast<size_t>(m.parameter)].f);
    if (s.first == s.second) return AddLeaves(m.children[s.first], weight, time);
    AddLeaves(m.children[s.first], weight * (1 - s.t), time);
    AddLeaves(m.children[s.second], weight * s.t, time);
}

void AnimatorRuntime::Accumulate(const AnimatorMotion& leaf, float weight, double time, const AnimatorLayer& def) {
    const AnimationClip& clip = *leaf.clip;
    const double seconds = time * clip.length;
    float t = 0;
    if (clip.length > 0) {
        // Looping time wraps by floor, which also works below zero: in a 2 s clip, 2.25 passes are
        // 4.5 s and sample at 0.5, while -0.25 samples at 1.5. A clip that does not loop holds its
        // first or last pose.
        t = leaf.loop ? static_cast<float>(seconds - std::floor(seconds / clip.length) * clip.length)
                      : static_cast<float>(std::clamp(seconds, 0.0, static_cast<double>(clip.length)));
    }
    for (size_t i = 0; i < clip.bones.size(); ++i) {
        const size_t c = static_cast<size_t>(leaf.trackChannels[i]);
        if (!def.channelMask[c] || !bindings[c].writable) continue;
        const BoneCurves& bone = clip.bones[i];
        // Weight is counted per curve, so a bone with only a rotation curve leaves its position to
        // the pose below.
        if (!bone.position.Empty()) {
            accum.position[c] += bone.position.SampleForBlend(t) * weight;
            accum.positionWeight[c] += weight;
        }
        if (!bone.rotation.Empty()) {
            // The reference is the pose of the layers below, which does not change until this
            // layer is summed up, so all its leaves are flipped against the same rotation.
            accum.rotation[c] += SameHemisphere(bone.rotation.SampleForBlend(t), final.rotation[c]) * weight;
            accum.rotationWeight[c] += weight;
        }
        if (!bone.scale.Empty()) {
            accum.scale[c] += bone.scale.SampleForBlend(t) * weight;
            accum.scaleWeight[c] += weight;
        }
    }
}

void AnimatorRuntime::Pose() {
    if (!bound) return;
    const size_t n = bindings.size();
    // Starting from the rest pose each frame keeps blends from building on the previous result,
    // and bones that no playing clip covers return to rest.
    for (size_t c = 0; c < n; ++c) {
        final.position[c] = bindings[c].restPosition;
        final.rotation[c] = bindings[c].restRotation;
        final.scale[c] = bindings[c].restScale;
    }
    for (size_t l = 0; l < layers.size(); ++l) {
        Layer& layer = layers[l];
        const AnimatorLayer& def = controller.layers[l];
        const AnimatorState& state = def.states[static_cast<size_t>(layer.current.state)];
        const float fade = layer.inTransition && layer.fadeDuration > 0
                               ? std::clamp(layer.fadeElapsed / layer.fadeDuration, 0.0f, 1.0f)
                               : 1.0f;
        accum.Clear();
        leaves.clear();
        // An empty state adds no leaves, so its share stays missing from the weight sums and is
        // filled from the layers below. Fading from an attack to an empty state at fade 0.25
        // leaves 0.75 of the attack.
        AddLeaves(state.motion, fade, layer.current.time);
        if (layer.inTransition && !layer.sourceSnapshot && layer.source.state >= 0)
            AddLeaves(def.states[static_cast<size_t>(layer.source.state)].motion, 1 - fade, layer.source.time);
        for (const Leaf& leaf : leaves)
            Accumulate(controller.motions[static_cast<size_t>(leaf.motion)], leaf.weight, leaf.time, def);
        if (layer.inTransition && layer.sourceSnapshot) {
            const PoseBuffer& s = snapshot[l];
            const float w = 1 - fade;
            // Each stored value is scaled by its own coverage as well as by the fade, so bones the
            // frozen pose did not cover add nothing.
            for (size_t c = 0; c < n; ++c) {
                accum.position[c] += s.position[c] * (w * s.positionWeight[c]);
                accum.positionWeight[c] += w * s.positionWeight[c];
                accum.rotation[c] += SameHemisphere(s.rotation[c], final.rotation[c]) * (w * s.rotationWeight[c]);
                accum.rotationWeight[c] += w * s.rotationWeight[c];
                accum.scale[c] += s.scale[c] * (w * s.scaleWeight[c]);
                accum.scaleWeight[c] += w * s.scaleWeight[c];
            }
        }
        // What the layer leaves uncovered shows the pose below it; the layer weight then blends
        // the result over that pose.
        PoseBuffer& out = layerPose[l];
        const float lw = layer.weight;
        for (size_t c = 0; c < n; ++c) {
            if (!def.channelMask[c]) {
                // Zero weights make a later snapshot ignore whatever values remain in this slot.
                out.positionWeight[c] = out.rotationWeight[c] = out.scaleWeight[c] = 0;
                continue;
            }
            if (const float w = accum.positionWeight[c]; w > 0) {
                // A missing share comes from the pose below: value 8 at weight 0.25 over 4 gives 2
                // + 3 = 5, and a layer weight of 0.5 then gives 4.5. Sums of 1 or more are divided
                // instead, to undo any excess.
                const Vector3 v = w >= 1 ? accum.position[c] / w : accum.position[c] + final.position[c] * (1 - w);
                // Stored before the layer weight is applied, since a fade from this pose goes
                // through that weight again.
                out.position[c] = v;
                final.position[c] = lw >= 1 ? v : final.position[c] + (v - final.position[c]) * lw;
            }
            if (const float w = accum.rotationWeight[c]; w > 0) {
                const Quaternion base = final.rotation[c];
                // Normalizing replaces the division used for positions, as only the direction of
                // the sum matters.
                const Quaternion q = Unit(w >= 1 ? accum.rotation[c] : accum.rotation[c] + base * (1 - w));
                out.rotation[c] = q;
                final.rotation[c] = lw >= 1 ? q : Slerp(base, q, lw);
            }
            if (const float w = accum.scaleWeight[c]; w > 0) {
                const Vector3 v = w >= 1 ? accum.scale[c] / w : accum.scale[c] + final.scale[c] * (1 - w);
                out.scale[c] = v;
                final.scale[c] = lw >= 1 ? v : final.scale[c] + (v - final.scale[c]) * lw;
            }
            // Coverage is kept even at 0, where the value above was not refreshed and must be
            // ignored by a snapshot.
            out.positionWeight[c] = std::min(accum.positionWeight[c], 1.0f);
            out.rotationWeight[c] = std::min(accum.rotationWeight[c], 1.0f);
            out.scaleWeight[c] = std::min(accum.scaleWeight[c], 1.0f);
        }
    }
}

// Touches only the parts that some clip animates, so a bone with just rotation curves keeps a
// position set elsewhere. Bones whose transform can no longer be reached are skipped.
void AnimatorRuntime::Write() {
    if (!bound) return;
    for (size_t c = 0; c < bindings.size(); ++c) {
        const Binding& b = bindings[c];
        if (!b.writable) continue;
        Transform* t = b.transform.Get();
        if (!t) continue;
        const AnimatorChannel& ch = controller.channels[c];
        if (ch.position && ch.rotation) t->SetLocalPositionAndRotation(final.position[c], final.rotation[c]);
        else if (ch.position) t->SetLocalPosition(final.position[c]);
        else if (ch.rotation) t->SetLocalRotation(final.rotation[c]);
        if (ch.scale) t->SetLocalScale(final.scale[c]);
    }
}

}  // namespace bf
