#include "game/missions/GoalKills.h"

#include <fmt/format.h>

#include "engine/core/SceneObject.h"
#include "engine/data/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/localization/LangAdapter.h"
#include "game/player/Player.h"

namespace bf {

void GoalKills::SetupFailCondition(std::function<void()> a) {
    if (Player* player = Player::Instance()) player->Dead.Subscribe(this, std::move(a));
}

void GoalKills::Init() {
    text = GetComponent<Text>();
    UpdateText();
}

void GoalKills::OnFailed() {
    if (Text* t = text.Get()) t->text.clear();
}

void GoalKills::OnValueAdded(bool) {
    if (IsComplete()) OnFailed();
    else UpdateText();
}

void GoalKills::UpdateText() {
    Text* t = text.Get();
    if (!t) return;
    // The caption carries its own spacing; whole numbers print without a decimal point.
    t->text = LangAdapter::FindEntry(goalCategory, goalEntry).value_or("") +
              fmt::format("{}/{}", CurrentValue(), TargetValue());
}

void GoalKills::Describe(TypeBuilder<GoalKills>& t) {
    t.Field("goalCategory", &GoalKills::goalCategory).Field("goalEntry", &GoalKills::goalEntry);
}

}  // namespace bf
