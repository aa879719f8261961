#pragma once
// The headless test world with the whole engine and the game's types.
#include "World.h"
#include "game/GameTypes.h"

namespace bf::test {

inline World::Options GameOptions(World::Options o = {}) {
    o.installSystems = true;
    o.registerTypes = &RegisterGameTypes;
    return o;
}

}  // namespace bf::test
