#pragma once
// Gives our house ad networks their cards: each card shows the next of these promotions of the
// game's own items and archers, in the player's language.
#include <vector>

#include "engine/core/Behaviour.h"

namespace bf {

class HousePromotion;
template <class T>
class TypeBuilder;

class HouseAdPromotions : public Behaviour {
public:
    std::vector<const HousePromotion*> promotions;

    void OnCreate() override;

    static void Describe(TypeBuilder<HouseAdPromotions>& t);
};

}  // namespace bf
