/*
 * Ties the sandbox component classes to string names in the type registry. The names are separate
 * literals, so renaming a class in code does not change the name it is registered under; that
 * changes only when the literal is edited too.
 */
#include "engine/data/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/sandbox/SandboxBar.h"
#include "game/sandbox/SandboxHorde.h"
#include "game/sandbox/SandboxFlyer.h"
#include "game/sandbox/SandboxProgress.h"
#include "game/sandbox/SandboxRagdoll.h"
#include "game/sandbox/SandboxSpawner.h"
#include "game/sandbox/SandboxTally.h"
#include "game/sandbox/SandboxWalker.h"

namespace bf {

void RegisterSandboxTypes(TypeRegistry& r) {
    r.Component<SandboxRagdoll>("SandboxRagdoll");
    r.Component<SandboxWalker>("SandboxWalker");
    r.Component<SandboxSpawner>("SandboxSpawner");
    r.Component<SandboxFlyer>("SandboxFlyer");
    r.Component<SandboxBar>("SandboxBar");
    r.Component<SandboxHorde>("SandboxHorde");
    r.Component<SandboxProgress>("SandboxProgress");
    r.Component<SandboxTally>("SandboxTally");
}

}  // namespace bf
