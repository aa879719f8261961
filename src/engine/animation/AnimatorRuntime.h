#pragma once
// Private to the animation module: one animator's parameters, layer playback, bone bindings and
// pose buffers. Everything is sized when it is built, so a frame never allocates.
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace bf {

class Renderer;
class SkinnedMeshRenderer;

class AnimatorRuntime {
public:
    explicit AnimatorRuntime(const AnimatorController& controller);

    const AnimatorController& Controller() const { return controller; }

    std::vector<AnimatorValue> parameters;

    int Param(uint32_t hash) const { return controller.FindParameter(hash); }

    // Binds channels to the transforms below root (by path, then by name) and keeps their
    // current poses as the rest pose.
    void Bind(Transform& root);
    bool Bound() const { return bound; }
    bool Visible() const;

    void Advance(float deltaTime);  // state machines, transitions, events collected
    void Pose();                    // layers blended into the bones' poses
    void Write();                   // poses written to the bones

    struct PendingEvent {
        const AnimationEvent* event;
        const AnimationClip* clip;
    };
    // Events passed during the last Advance, in order.
    const std::vector<PendingEvent>& Events() const { return events; }

    void Play(int layer, int state, float normalizedTime, float duration);
    AnimatorStateInfo StateInfo(int layer, bool next) const;
    bool InTransition(int layer) const { return layers[static_cast<size_t>(layer)].inTransition; }
    float LayerWeight(int layer) const { return layers[static_cast<size_t>(layer)].weight; }
    void SetLayerWeight(int layer, float w) { layers[static_cast<size_t>(layer)].weight = w; }

private:
    struct Playback {
        int state = -1;
        double time = 0;  // normalized; whole part counts passes
        bool fresh = true;  // entered and not advanced yet: events at the start time fire
    };
    struct Layer {
        Playback current;
        Playback source;        // the state being left during a cross-fade
        bool sourceSnapshot = false;  // the cross-fade starts from a frozen pose instead
        bool inTransition = false;
        float fadeElapsed = 0, fadeDuration = 0;
        float weight = 1;
    };
    struct Binding {
        Ref<Transform> transform;
        Vector3 restPosition{0, 0, 0};
        Quaternion restRotation{1, 0, 0, 0};
        Vector3 restScale{1, 1, 1};
        bool writable = false;  // some layer drives it
    };
    struct PoseBuffer {
        std::vector<Vector3> position;
        std::vector<Quaternion> rotation;
        std::vector<Vector3> scale;
        std::vector<float> positionWeight, rotationWeight, scaleWeight;
        void Resize(size_t n);
        void Clear();
    };

    void UpdateLayer(size_t index, float deltaTime);
    void Enter(Playback& p, int state, float normalizedTime);
    float Duration(int motion) const;                // seconds of one pass at speed 1
    int DominantLeaf(int motion) const;
    bool Loops(int motion) const;
    void CollectEvents(const AnimatorState& state, double from, double to, bool inclusiveStart);
    bool TryTransitions(size_t layerIndex, double before, double after);
    bool Holds(const AnimatorTransition& t, const AnimatorState& from, double before, double after) const;
    void Fire(size_t layerIndex, const AnimatorTransition& t);
    void Snapshot(size_t layerIndex);
    void AddLeaves(int motion, float weight, double time);
    void Accumulate(const AnimatorMotion& leaf, float weight, double time, const AnimatorLayer& def);

    const AnimatorController& controller;
    std::vector<Layer> layers;
    std::vector<Binding> bindings;
    std::vector<Ref<SkinnedMeshRenderer>> renderers;
    bool bound = false;

    PoseBuffer final;                  // the blended pose of all layers so far
    PoseBuffer accum;                  // one layer's weighted sums
    std::vector<PoseBuffer> layerPose; // each layer's last pose, for cross-fades from a frozen pose
    std::vector<PoseBuffer> snapshot;
    struct Leaf {
        int motion;
        float weight;
        double time;
    };
    std::vector<Leaf> leaves;
    std::vector<PendingEvent> events;
};

}  // namespace bf
