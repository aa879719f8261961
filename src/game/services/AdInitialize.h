#pragma once
// Starts the unit-id ad network (not with the Russian system language, where the placement
// network serves) and, once it is ready, initialises the surviving rewarded ad.
#include "engine/core/Behaviour.h"

namespace bf {

template <class T>
class TypeBuilder;

class AdInitialize : public Behaviour {
public:
    void OnStart() override;
    static void Describe(TypeBuilder<AdInitialize>& t);
};

}  // namespace bf
