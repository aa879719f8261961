#pragma once
// Physics in the frame: makes each scene's PhysicsWorld and steps it in every fixed step.
#include "engine/core/EngineSystem.h"
#include "engine/physics/PhysicsSettings.h"

namespace bf {

class PhysicsSystem : public EngineSystem {
public:
    // Also installs the layer names and the fixed step for the whole engine.
    explicit PhysicsSystem(PhysicsSettings settings = PhysicsSettings::FromProject());

    void SceneCreated(Scene& scene) override;
    void PhysicsStep(Scene& scene, float dt) override;

    const PhysicsSettings& Settings() const { return settings; }

private:
    PhysicsSettings settings;
};

}  // namespace bf
