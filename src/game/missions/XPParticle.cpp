/*
 * Moves a pooled crystal by its own arithmetic. OnTakeFromPool restarts the clock and throws it;
 * Update lets it move freely until Xp's collect time has passed, then draws it to the hips, where
 * it pays one point and is erased through the pool.
 */
#include "game/missions/XPParticle.h"

#include <cmath>
#include <numbers>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "game/core/PoolManager.h"
#include "game/player/Player.h"
#include "game/missions/Xp.h"

namespace bf {

void XPParticle::OnTakeFromPool() {
    currentTimeToCollect = 0;
    // Half of ±pi keeps the cosine from going negative, so no throw points downwards: 0 is
    // straight up, ±pi/2 is level.
    const float a = 0.5f * Random::Range(-std::numbers::pi_v<float>, std::numbers::pi_v<float>);
    const float speed = Xp::Instance ? Xp::Instance->CrystalForce() : 0.0f;
    velocity = speed * Vector3(0, std::cos(a), std::sin(a));
}

void XPParticle::Update() {
    const float dt = Time::deltaTime;
    currentTimeToCollect += dt;
    Xp* xp = Xp::Instance.Get();
    if (!xp || currentTimeToCollect < xp->CrystalTimeToCollect()) {
        MoveFreely(dt);
        return;
    }
    Transform& t = GetTransform();
    const Vector3 hips = Player::HipsPosition();
    const Vector3 d = t.Position() - hips;
    const float distance = glm::length(d);
    if (distance > 0.1f) {
        // The share of the remaining way covered this frame: 12 m/s for 1/60 s at 2 m gives 0.1.
        // The clamp keeps a long frame from overshooting.
        const float k = std::clamp(dt * xp->CrystalCollectSpeed() / distance, 0.0f, 1.0f);
        t.SetPosition(glm::mix(t.Position(), hips, k));
        return;
    }
    xp->AddXp(1);
    PoolManager::Erase(&Owner());
}

void XPParticle::MoveFreely(float dt) {
    Transform& t = GetTransform();
    Vector3 position = t.Position() + velocity * dt;
    velocity += Physics::Gravity() * dt;
    if (position.y < pseudoColliderRadius) {
        position.y = pseudoColliderRadius;
        // Half the speed survives a bounce: landing at -4 m/s, it leaves at 2 m/s.
        velocity.y = 0.5f * std::abs(velocity.y);
    }
    t.SetPosition(position);
}

void XPParticle::Describe(TypeBuilder<XPParticle>& t) {
    t.Field("pseudoColliderRadius", &XPParticle::pseudoColliderRadius);
}

}  // namespace bf
