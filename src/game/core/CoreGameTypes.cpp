/*
 * Makes the core game types known to the type registry, Sound as a data asset and the others as
 * components.
 */
#include "engine/data/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/core/AnimationSound.h"
#include "game/core/PoolManager.h"
#include "game/core/PoolWarmer.h"
#include "game/core/RendererObserver.h"
#include "game/core/SmartInvoke.h"
#include "game/core/Sound.h"
#include "game/core/Timer.h"

namespace bf {

void RegisterCoreGameTypes(TypeRegistry& r) {
    // Names are given as strings, so renaming a C++ class leaves its registered name unchanged.
    r.DataAsset<Sound>("Sound");
    r.Component<SmartInvoke>("SmartInvoke");
    r.Component<PoolManager>("PoolManager");
    r.Component<PoolWarmer>("PoolWarmer");
    r.Component<Timer>("Timer");
    r.Component<RendererObserver>("RendererObserver");
    r.Component<AnimationSound>("AnimationSound");
}

}  // namespace bf
