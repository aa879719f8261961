#pragma once

namespace bf {

// Something a zombie's strike can hurt: the player's health, an escorted survivor.
class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual void AddDamage(float damageValue) = 0;
};

}  // namespace bf
