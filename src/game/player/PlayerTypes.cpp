/*
 * Registers the player side's components with the type registry, each under its class name as a
 * string.
 */
#include "engine/data/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/player/Arrow.h"
#include "game/player/BowString.h"
#include "game/player/CameraBehaviour.h"
#include "game/player/ControlsLayout.h"
#include "game/player/Crosshair.h"
#include "game/player/CustomJoystick.h"
#include "game/player/DamageZone.h"
#include "game/player/Follower.h"
#include "game/player/Health.h"
#include "game/player/IKHelper.h"
#include "game/player/Player.h"
#include "game/player/PlayerWall.h"
#include "game/player/WeaponView.h"

namespace bf {

// A component is made known by its own line here, with its header included above. IDamageable has
// none: it is an abstract interface that Health implements, not a component itself.
void RegisterPlayerTypes(TypeRegistry& r) {
    r.Component<Player>("Player");
    r.Component<ControlsLayout>("ControlsLayout");
    r.Component<CustomJoystick>("CustomJoystick");
    r.Component<Crosshair>("Crosshair");
    r.Component<Health>("Health");
    r.Component<CameraBehaviour>("CameraBehaviour");
    r.Component<IKHelper>("IKHelper");
    r.Component<BowString>("BowString");
    r.Component<Follower>("Follower");
    r.Component<Arrow>("Arrow");
    r.Component<DamageZone>("DamageZone");
    r.Component<PlayerWall>("PlayerWall");
    r.Component<WeaponView>("WeaponView");
}

}  // namespace bf
