/*
 * Registers the zombie code's enums, components and one data asset under the names by which data
 * refers to them. The strings are a contract with that data: renaming a C++ type is harmless while
 * its string stays, but changing a string breaks the data that uses it.
 */
#include "engine/data/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/zombies/BlendNoise.h"
#include "game/zombies/DifficultyManager.h"
#include "game/zombies/EasyHeadshotHelper.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/Footstep.h"
#include "game/zombies/HeightFixer.h"
#include "game/zombies/PieceOfMeat.h"
#include "game/zombies/RagdollHelper.h"
#include "game/zombies/ZombieSoundController.h"
#include "game/zombies/ZombieFarm.h"
#include "game/zombies/ZombieLibrary.h"
#include "game/zombies/ZombieLook.h"
#include "game/zombies/ZombieTarget.h"

namespace bf {

void RegisterZombieTypes(TypeRegistry& r) {
    r.Enum<DamageType>("DamageType", {{"Other", DamageType::Other}, {"Head", DamageType::Head},
                                      {"RightLeg", DamageType::RightLeg}, {"LeftLeg", DamageType::LeftLeg}});
    r.Enum<EnemyPhase>("EnemyPhase", {{"First", EnemyPhase::First}, {"Second", EnemyPhase::Second},
                                      {"Dead", EnemyPhase::Dead}});
    // ZombieLibrary's lookups compare a component's "type" with this same spelling. Changed here
    // and in the data alone, they would find no Enemy entry and return defaults.
    r.Component<Enemy>("Enemy");
    r.Component<RagdollHelper>("RagdollHelper");
    r.Component<ZombieSoundController>("ZombieSoundController");
    r.Component<PieceOfMeat>("PieceOfMeat");
    r.Component<HeightFixer>("HeightFixer");
    r.Component<BlendNoise>("BlendNoise");
    r.Component<EasyHeadshotHelper>("EasyHeadshotHelper");
    r.Component<ZombieTarget>("ZombieTarget");
    r.Component<Footstep>("Footstep");
    r.Component<ZombieLook>("ZombieLook");
    r.Component<DifficultyManager>("DifficultyManager");
    r.Enum<ZombieFarm::WaveMode>("ZombieFarm.WaveMode", {{"SimpleRandom", ZombieFarm::WaveMode::SimpleRandom},
                                                         {"Waves", ZombieFarm::WaveMode::Waves}});
    // Not a Behaviour, so it is registered as a data asset; ZombieFarm points to one per
    // difficulty.
    r.DataAsset<ZombieLibrary>("ZombieLibrary");
    r.Component<ZombieFarm>("ZombieFarm");
}

}  // namespace bf
