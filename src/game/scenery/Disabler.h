#pragma once
// Hides a touch-only object (an on-screen stick, a touch hint) where a mouse is present.
#include "engine/core/Behaviour.h"

namespace bf {

template <class T>
class TypeBuilder;

class Disabler : public Behaviour {
public:
    void OnStart() override;

    static void Describe(TypeBuilder<Disabler>&) {}
};

}  // namespace bf
