#pragma once
// An engine module's part in the frame: the frame loop calls each system at its phase.
namespace bf {

class Scene;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void SampleInput() {}
    // A scene was created, before its objects: make per-scene state (physics world, ...).
    virtual void SceneCreated(Scene&) {}
    // A scene is about to be torn down.
    virtual void SceneUnloading(Scene&) {}
    // One physics step after the behaviours' FixedStep; contact callbacks are sent here.
    virtual void PhysicsStep(Scene&, float /*dt*/) {}
    virtual void Animate(Scene&, float /*dt*/) {}
    virtual void UpdateVisibility(Scene&) {}
    virtual void Render(Scene&) {}
    // After rendering and the end-of-frame routines.
    virtual void FrameEnd(Scene&) {}
};

}  // namespace bf
