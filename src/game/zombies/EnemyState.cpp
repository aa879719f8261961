#include "game/zombies/EnemyState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "game/zombies/Enemy.h"

namespace bf {
namespace {

constexpr size_t kBlockSize = 64;
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* freeBlocks = nullptr;  // main thread only, like every state

}  // namespace

void* EnemyState::operator new(size_t size) {
    if (size > kBlockSize) return ::operator new(size);
    if (FreeBlock* block = freeBlocks) {
        freeBlocks = block->next;
        return block;
    }
    return ::operator new(kBlockSize);
}

void EnemyState::operator delete(void* block, size_t size) {
    if (!block) return;
    if (size > kBlockSize) {
        ::operator delete(block);
        return;
    }
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = freeBlocks;
    freeBlocks = freed;
}

void EnemyState::Reserve(int blocks) {
    for (int i = 0; i < blocks; ++i) {
        auto* block = static_cast<FreeBlock*>(::operator new(kBlockSize));
        block->next = freeBlocks;
        freeBlocks = block;
    }
}

void EnemyState::ApproachSpeed(float& currentSpeed) const {
    const float target = host.CalculateSpeed();
    if (currentSpeed == target) return;
    const float rate = currentSpeed < target ? host.Acceleration() : host.Deacceleration();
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
