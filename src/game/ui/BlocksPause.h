#pragma once
// Marks a screen that play must never be paused over (the end screen, an ad card): while its
// object is active and the component enabled, the pause menu neither opens nor reacts to a lost
// focus. Screens that are not scene objects add a check of their own.
#include <vector>

#include "engine/core/Behaviour.h"

namespace bf {

template <class T>
class TypeBuilder;

class BlocksPause : public Behaviour {
public:
    // True while any active blocker is in the scene or any added check says so.
    static bool Any();
    // For screens drawn outside the scene (an ad provider's card). Added once; never removed.
    static void AddCheck(bool (*blocks)());

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(TypeBuilder<BlocksPause>& t);

private:
    static inline int active = 0;
    static inline std::vector<bool (*)()> checks;
};

}  // namespace bf
