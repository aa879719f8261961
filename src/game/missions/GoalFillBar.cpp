/*
 * Shows the goal's value as a bar and a percentage, and takes both off the screen on failure or
 * completion. Init decides once whether the bar can be shown, and displayedValue then guards the
 * later updates and Show, so a resurrection cannot bring back the pieces of an incomplete bar.
 */
#include "game/missions/GoalFillBar.h"

#include <cmath>
#include <fmt/format.h>

#include "engine/data/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/player/Player.h"

namespace bf {

void GoalFillBar::SetupFailCondition(std::function<void()> a) {
    if (Player* player = Player::Instance()) player->Dead.Subscribe(this, std::move(a));
}

void GoalFillBar::Init() {
    displayedValue = fillText && fillImage && backgroundImage;
    if (displayedValue) {
        fillText->text = "0%";
        fillImage->fillAmount = 0;
        return;
    }
    if (Text* t = fillText.Get()) t->SetEnabled(false);
    if (Image* i = fillImage.Get()) i->SetEnabled(false);
    if (Image* i = backgroundImage.Get()) i->SetEnabled(false);
}

void GoalFillBar::OnValueAdded(bool) {
    // AddValue has stored the new value before this call, so the completing step hides the bar
    // instead of drawing it full.
    if (IsComplete()) {
        Show(false);
        return;
    }
    if (!displayedValue) return;
    // Rounded down: 2 of 3 seconds read 66%, while the fill below takes the unrounded 0.667.
    if (Text* t = fillText.Get())
        t->text = fmt::format("{}%", static_cast<int>(std::floor(CurrentValue() * 100 / TargetValue())));
    if (Image* i = fillImage.Get()) i->fillAmount = CurrentValue() / TargetValue();
}

void GoalFillBar::Show(bool shown) {
    if (!displayedValue) return;
    if (Text* t = fillText.Get()) t->SetEnabled(shown);
    if (Image* i = fillImage.Get()) i->SetEnabled(shown);
    if (Image* i = backgroundImage.Get()) i->SetEnabled(shown);
}

void GoalFillBar::Describe(TypeBuilder<GoalFillBar>& t) {
    t.Field("fillText", &GoalFillBar::fillText)
        .Field("fillImage", &GoalFillBar::fillImage)
        .Field("backgroundImage", &GoalFillBar::backgroundImage);
}

}  // namespace bf
