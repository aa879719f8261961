/*
 * Moves along world axes while spinning about its own x axis, so the spin does not bend the path,
 * and counts how often the pool hands it out.
 */
#include "game/sandbox/SandboxFlyer.h"

#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"

namespace bf {

void SandboxFlyer::OnTakeFromPool() { ++uses; }

void SandboxFlyer::Update() {
    GetTransform().Translate(velocity * Time::deltaTime, Space::World);
    GetTransform().Rotate(Vector3(spin * Time::deltaTime, 0, 0), Space::Self);
}

void SandboxFlyer::Describe(TypeBuilder<SandboxFlyer>& t) {
    t.Field("velocity", &SandboxFlyer::velocity).Field("spin", &SandboxFlyer::spin);
}

}  // namespace bf
