/*
 * Enters the game's UI components in the type registry, each under a text key equal to its class
 * name.
 */
#include "engine/data/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/ui/Announcer.h"
#include "game/ui/BackClosable.h"
#include "game/ui/BlocksPause.h"
#include "game/ui/Curtain.h"
#include "game/ui/CurtainLoader.h"
#include "game/ui/EndScreen.h"
#include "game/ui/FirstRunHints.h"
#include "game/ui/MenuBack.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SettingsScreen.h"
#include "game/ui/Switch.h"
#include "game/ui/UIAnimationHelper.h"
#include "game/ui/UIButton.h"
#include "game/ui/UILine.h"

namespace bf {

// A new UI component needs a line here as well as its include above. The key is plain text, so
// renaming a class does not change it: both have to be edited together, along with whatever refers
// to the old key.
void RegisterUiGameTypes(TypeRegistry& r) {
    r.Component<UIButton>("UIButton");
    r.Component<UIAnimationHelper>("UIAnimationHelper");
    r.Component<Switch>("Switch");
    r.Component<UILine>("UILine");
    r.Component<EndScreen>("EndScreen");
    r.Component<Curtain>("Curtain");
    r.Component<CurtainLoader>("CurtainLoader");
    r.Component<BlocksPause>("BlocksPause");
    r.Component<BackClosable>("BackClosable");
    r.Component<PauseMenu>("PauseMenu");
    r.Component<MenuBack>("MenuBack");
    r.Component<SettingsScreen>("SettingsScreen");
    r.Component<FirstRunHints>("FirstRunHints");
    r.Component<Announcer>("Announcer");
}

}  // namespace bf
