/*
 * Supplies the pooled memory and the shared movement steps of zombie states. States created with
 * new draw their blocks from one pool and return them on delete, while Reserve and Unreserve keep
 * a running total of the room wanted. The movement helpers read speed and rotation limits from the
 * host and scale them by the frame time.
 */
#include "game/zombies/EnemyState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/BlockPool.h"
#include "engine/core/Time.h"
#include "game/zombies/Enemy.h"

namespace bf {
namespace {

// Never destroyed: a zombie left in a scene torn down at exit still gives its state back.
BlockPool& StateBlocks() {
    static BlockPool& pool = *new BlockPool(256);
    return pool;
}
size_t reservedStates = 0;  // main thread only, like every state

}  // namespace

void* EnemyState::operator new(size_t size) { return StateBlocks().Take(size); }

void EnemyState::operator delete(void* block, size_t size) { StateBlocks().Give(block, size); }

void EnemyState::Reserve(int blocks) {
    if (blocks <= 0) return;
    reservedStates += static_cast<size_t>(blocks);
    // The pool is given the whole total, not just this call's share.
    StateBlocks().Reserve(reservedStates);
}

void EnemyState::Unreserve(int blocks) {
    if (blocks <= 0) return;
    reservedStates -= std::min(reservedStates, static_cast<size_t>(blocks));
}

void EnemyState::ApproachSpeed(float& currentSpeed) const {
    const float target = host.CalculateSpeed();
    // Equal speeds must leave here, as the difference is the divisor below.
    if (currentSpeed == target) return;
    const float rate = currentSpeed < target ? host.Acceleration() : host.Deacceleration();
    // Dividing by the gap makes a constant step: from 1 towards 3 at rate 2 over 0.1 s the
    // fraction is 0.1, giving 1.2.
    currentSpeed = Lerp(currentSpeed, target, rate * Time::deltaTime / std::abs(currentSpeed - target));
}

void EnemyState::TurnTowards(const Vector3& d) const {
    if (SqrMagnitude(d) < 1e-12f) return;
    const Quaternion current = host.rotation();
    const Quaternion r = LookRotation(d, Vector3Up);
    const float dot = Dot(current, r);
    if (dot > 0.999999f) return;
    const float angle = 2 * std::acos(std::min(std::abs(dot), 1.0f)) * 57.29578f;
    if (angle <= 0) return;
    host.SetRotation(Slerp(current, r, std::min(Time::deltaTime * host.RotationSpeed() / angle, 1.0f)));
}

}  // namespace bf
