#include "game/missions/GoalEscort.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/missions/NPC.h"
#include "game/player/Player.h"

namespace bf {

void GoalEscort::SetupFailCondition(std::function<void()> a) {
    if (Player* player = Player::Instance()) player->Dead.Subscribe(this, a);
    // The survivors of the scene at this moment: the spawner made them when it was created.
    std::vector<NPC*> survivors;
    Owner().GetScene().FindAll(survivors, true);
    for (NPC* npc : survivors) npc->Dead.Subscribe(this, a);
}

}  // namespace bf
