/*
 * Steers the zombie to its nearest target and picks the next state on arrival. Each frame OnUpdate
 * speeds up, measures the distance and either walks on or, within reach, changes to eating or
 * attacking. Speed starts from 0 at every entry.
 */
#include "game/zombies/ToPlayerState.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "game/missions/GoalBase.h"
#include "game/zombies/AttackState.h"
#include "game/zombies/EatState.h"
#include "game/zombies/Enemy.h"

namespace bf {

void ToPlayerState::OnEnter() { currentSpeed = 0; }

void ToPlayerState::OnUpdate() {
    ApproachSpeed(currentSpeed);
    bool eatable = false;
    const Vector3 v = host.ToNearestTarget(eatable);
    const float m = Magnitude(v);
    // The more the target lies to the side, the more the zombie heads straight along x.
    const float side = v.z != 0 ? std::abs(v.x / v.z) : (v.x != 0 ? 1.0f : 0.0f);
    // For v = (3, 0, 6) side is 0.5, so the heading is halfway between the target and +x; from |x|
    // = |z| on it is fully along x.
    const Vector3 d = Slerp(v, Vector3(m * Sign(v.x), 0, 0), Clamp01(side));
    const float reach = eatable ? 0.1f : host.DistantToAttack();
    if (m > reach) {
        Transform& root = host.GetTransform();
        host.SetVelocity(root.Forward() * currentSpeed);
        const float scaleZ = root.LocalScale().z;
        // A larger body covers more ground per stride: speed 1.2 at scale 1.5 plays as 0.8.
        if (Animator* a = host.GetAnimator()) a->SetFloat("speed", scaleZ != 0 ? currentSpeed / scaleZ : currentSpeed);
        TurnTowards(d);
        return;
    }
    // After the goal is complete the zombie stays in this state without attacking or eating.
    if (const GoalBase* goal = GoalBase::Instance.Get(); goal && goal->IsComplete()) return;
    if (eatable) host.ChangeState(std::make_unique<EatState>(host));
    else host.ChangeState(std::make_unique<AttackState>(host));
}

void ToPlayerState::OnExit() {}
void ToPlayerState::OnAnimationOver(std::string_view) {}

}  // namespace bf
