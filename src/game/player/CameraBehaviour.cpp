/*
 * Moves the camera after the frame's updates, towards the player's hips plus the offset plus the
 * current shake. Senders register shake requests at any time; AfterUpdate merges them into one
 * radius and speed, eases the jitter, then the position, then the rotation.
 */
#include "game/player/CameraBehaviour.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"
#include "game/player/Player.h"

namespace bf {

void CameraBehaviour::OnCreate() {
    instance = this;
    shakeParams.reserve(4);
}

void CameraBehaviour::SetShakeScreen(float radius, float speed, const void* sender) {
    for (auto& [who, parameter] : shakeParams) {
        if (who == sender) {
            parameter = ShakeParameter(radius, speed);
            return;
        }
    }
    shakeParams.emplace_back(sender, ShakeParameter(radius, speed));
}

// The largest radius wins. Speeds of zero-radius entries count only until the first entry with a
// radius, which replaces them; after that the larger speed among entries with a radius is kept.
// Requests (0, 5), (0.1, 2), (0.3, 1) give radius 0.3 and speed 2.
CameraBehaviour::ShakeParameter CameraBehaviour::Combined() const {
    float r = 0;
    float s = 0;
    for (const auto& [who, p] : shakeParams) {
        if (r == 0) s = p.radius != 0 ? p.speed : std::max(s, p.speed);
        else if (p.radius > 0) s = std::max(s, p.speed);
        r = std::max(r, p.radius);
    }
    return {r, s};
}

void CameraBehaviour::AfterUpdate() {
    const float dt = Time::deltaTime;
    const ShakeParameter shake = Combined();
    if (shake.speed <= 0) {
        currentShakeOffset = Vector3Zero;
    } else {
        // At speed 4 the timer runs from 1 to 0 in a quarter of a second, and then a new target is
        // drawn.
        nextShakeTime -= shake.speed * dt;
        if (nextShakeTime <= 0) {
            nextShakeTime = 1;
            const Vector3 jitter(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
            targetShakeOffset = shake.radius * Normalized(jitter);
        }
        // The clamp keeps a long frame from overshooting the target.
        currentShakeOffset += (targetShakeOffset - currentShakeOffset) * Clamp01(shake.speed * dt);
    }
    Transform& t = GetTransform();
    const Vector3 hips = Player::HipsPosition();
    const Vector3 p = t.Position();
    const Vector3 moved = p + (hips + offset + currentShakeOffset - p) * Clamp01(linearSpeed * dt);
    t.SetPosition(moved);
    // The direction is taken from the new position, so the view matches where the camera now
    // stands. At the hips themselves there is no direction, and the rotation is left alone.
    const Vector3 look = hips - moved;
    if (SqrMagnitude(look) > 1e-10f)
        t.SetRotation(Slerp(t.Rotation(), LookRotation(look, Vector3Up), Clamp01(angularSpeed * dt)));
}

void CameraBehaviour::Describe(TypeBuilder<CameraBehaviour>& t) {
    t.Field("offset", &CameraBehaviour::offset)
        .Field("linearSpeed", &CameraBehaviour::linearSpeed)
        .Field("angularSpeed", &CameraBehaviour::angularSpeed);
}

}  // namespace bf
