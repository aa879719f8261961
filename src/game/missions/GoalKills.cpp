#include "game/missions/GoalKills.h"

#include <fmt/format.h>

#include <iterator>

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
    // Written into the text's own string, which keeps its room: a kill changes no allocation.
    std::string& caption = t->text;
    caption.assign(LangAdapter::EntryText(goalCategory, goalEntry));
    fmt::format_to(std::back_inserter(caption), "{}/{}", CurrentValue(), TargetValue());
}

void GoalKills::Describe(TypeBuilder<GoalKills>& t) {
    t.Field("goalCategory", &GoalKills::goalCategory).Field("goalEntry", &GoalKills::goalEntry);
}

}  // namespace bf
