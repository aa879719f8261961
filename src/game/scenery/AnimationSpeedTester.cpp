/*
 * Applies a frame rate cap and a time scale to the whole application while moving its object along
 * world z.
 */
#include "game/scenery/AnimationSpeedTester.h"

#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Application.h"

namespace bf {

void AnimationSpeedTester::OnCreate() { Application::targetFrameRate = targetFrameRate; }

void AnimationSpeedTester::Update() {
    // Written every frame, so a changed field takes effect while running; the frame rate is set
    // only at creation.
    Time::timeScale = timeScale;
    GetTransform().Translate(Vector3(0, 0, Time::deltaTime * speed), Space::World);
}

void AnimationSpeedTester::Describe(TypeBuilder<AnimationSpeedTester>& t) {
    t.Field("speed", &AnimationSpeedTester::speed)
        .Field("timeScale", &AnimationSpeedTester::timeScale)
        .Field("targetFrameRate", &AnimationSpeedTester::targetFrameRate);
}

}  // namespace bf
