/*
 * The turn adds up frame by frame, while the bobbing is computed afresh from the stored start
 * position and so never drifts.
 */
#include "game/scenery/SpinAnimation.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"

namespace bf {

void SpinAnimation::OnCreate() { initialPosition = GetTransform().Position(); }

void SpinAnimation::Update() {
    Transform& t = GetTransform();
    t.Rotate(Vector3(0, spinSpeed * Time::deltaTime, 0), Space::Self);
    // While bobbing, moves made by other code are overwritten each frame; at 0 the position is
    // left alone.
    if (jugleSpeed != 0)
        t.SetPosition(initialPosition + static_cast<float>(std::sin(Time::time * jugleSpeed)) * jugleAplitude * t.Up());
}

void SpinAnimation::Describe(TypeBuilder<SpinAnimation>& t) {
    t.Field("spinSpeed", &SpinAnimation::spinSpeed)
        .Field("jugleSpeed", &SpinAnimation::jugleSpeed)
        .Field("jugleAplitude", &SpinAnimation::jugleAplitude);
}

}  // namespace bf
