#pragma once
// One behaviour of a zombie (walking, attacking, lying, ...). The zombie holds exactly one, runs
// it every frame and swaps it through Enemy::ChangeState; each state is new at every change.
#include <cstddef>
#include <string_view>

#include "engine/core/Math.h"

namespace bf {

class Enemy;

class EnemyState {
public:
    EnemyState(Enemy& enemy, bool blockPlayer) : blockPlayer(blockPlayer), host(enemy) {}
    virtual ~EnemyState() = default;

    const bool blockPlayer;  // the zombie's PlayerWall is on while this state is current

    // States change often; their memory comes from a block pool instead of the heap.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);
    // Makes room in the pool for `blocks` more states held at once: a zombie brings those of its
    // own changes when it is made, so that a fight at its busiest changes states without
    // reaching the heap.
    static void Reserve(int blocks);
    // A zombie destroyed gives its room back, so that scene after scene the pool holds what the
    // zombies alive at once need.
    static void Unreserve(int blocks);

    virtual void OnUpdate() = 0;
    virtual void OnEnter() = 0;
    virtual void OnExit() = 0;
    virtual void OnAnimationOver(std::string_view expectedTag) = 0;

protected:
    // Moves currentSpeed towards the zombie's target speed at its acceleration or deceleration.
    void ApproachSpeed(float& currentSpeed) const;
    // Turns towards direction d by at most the zombie's rotation speed this frame.
    void TurnTowards(const Vector3& d) const;

    Enemy& host;
};

}  // namespace bf
