/*
 * Each wall looks the player up in OnStart and checks his distance in AfterUpdate, until the
 * mission has failed. The player's transform is shared by all walls.
 */
#include "game/player/PlayerWall.h"

#include "engine/core/SceneObject.h"
#include "engine/data/TypeRegistry.h"
#include "game/missions/GoalBase.h"
#include "game/player/Player.h"

namespace bf {

void PlayerWall::OnStart() {
    Player* player = Player::Instance();
    target = player ? &player->GetTransform() : nullptr;
}

void PlayerWall::AfterUpdate() {
    Transform* player = target.Get();
    if (!player) return;
    if (const GoalBase* goal = GoalBase::Instance.Get(); goal && goal->IsFailed) return;
    const Vector3 wall = GetTransform().Position();
    const Vector3 p = player->Position();
    // The height is the player's own, not a difference.
    const Vector3 d(p.x - wall.x, p.y, p.z - wall.z);
    if (Magnitude(d) >= wallWidth) return;
    // With the wall at z 5 and the player at z 4.7, both at x 0 and height 0, the direction is -1
    // and he lands at z 4.5.
    player->SetPosition(Vector3(0, 0, wall.z + Normalized(d).z * wallWidth));
}

void PlayerWall::Describe(TypeBuilder<PlayerWall>& t) { t.Field("wallWidth", &PlayerWall::wallWidth); }

}  // namespace bf
