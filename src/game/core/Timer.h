#pragma once
// A countdown bound in data: OnReset when it (re)starts, OnTimeLeft when it ends. A pooled effect
// returns itself by binding OnTimeLeft to ReturnToPool.
#include "engine/core/Behaviour.h"
#include "engine/data/ActionList.h"
#include "game/core/IPool.h"

namespace bf {

template <class T>
class TypeBuilder;

class Timer : public Behaviour, public IPool {
public:
    bool notCreatedFromPoolManager = false;  // placed in a scene, not handed out by the pool
    float delay = 1;                         // seconds of game time
    ActionList OnTimeLeft;
    ActionList OnReset;

    void OnTakeFromPool() override;
    void ReturnToPool();

    void OnStart() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<Timer>& t);

private:
    void Action();
};

}  // namespace bf
