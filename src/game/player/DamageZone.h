#pragma once
// A zombie's reach: a capsule between two points of its body, tested at the moment of the blow.
// It hurts every IDamageable it touches and grows with the mission's progress.
#include <array>
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace bf {

class Collider;
template <class T>
class TypeBuilder;

class DamageZone : public Behaviour {
public:
    float minLerpParameter = 0.5f;  // capsule scale at mission progress 0, 0..1
    bool ignoreTrigger = true;
    float defaultDamage = 1;  // health points
    Ref<Transform> point1;
    Ref<Transform> point2;
    float capsuleRadius = 0.3f;  // metres at full scale
    std::array<Collider*, 5> targets{};  // reused by every strike, valid during Attack only
    static inline uint32_t layerMask = 0;  // every layer but "Corpse"

    void Attack();
    void Attack(float damageValue);

    void OnCreate() override;

    static void Describe(TypeBuilder<DamageZone>& t);
};

}  // namespace bf
