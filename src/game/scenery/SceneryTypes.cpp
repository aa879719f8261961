/*
 * Enters the scenery behaviours in the type registry, each under a string equal to its class name.
 * Nothing is registered until the function is called with a registry, and a new scenery behaviour
 * needs its own line and include here.
 */
#include "engine/data/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/scenery/AnimationSpeedTester.h"
#include "game/scenery/ChildCollector.h"
#include "game/scenery/Disabler.h"
#include "game/scenery/MeshCombiner.h"
#include "game/scenery/Rotate.h"
#include "game/scenery/SpinAnimation.h"
#include "game/scenery/TreeRandomizer.h"
#include "game/scenery/TreeSpawner.h"

namespace bf {

void RegisterSceneryTypes(TypeRegistry& r) {
    r.Component<TreeSpawner>("TreeSpawner");
    r.Component<TreeRandomizer>("TreeRandomizer");
    r.Component<MeshCombiner>("MeshCombiner");
    r.Component<ChildCollector>("ChildCollector");
    r.Component<SpinAnimation>("SpinAnimation");
    r.Component<Rotate>("Rotate");
    r.Component<Disabler>("Disabler");
    r.Component<AnimationSpeedTester>("AnimationSpeedTester");
}

}  // namespace bf
