/*
 * Fills the quest panel from a marker and starts the quest's mission. DisplayQuest keeps the
 * marker for drawing and its quest in the static currentQuest; Refresh then fills the panel, and
 * runs again when the language changes. LoadCurrentQuest works from currentQuest alone, so a quest
 * must have been displayed before it. The mission name ties things together: it is the text key,
 * the scene to load and the analytics event.
 */
#include "game/missions/QuestView.h"

#include <spdlog/fmt/fmt.h>

#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/data/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/localization/LangAdapter.h"
#include "game/missions/Item.h"
#include "game/missions/Quest.h"
#include "game/missions/QuestMarker.h"
#include "game/services/GAManager.h"
#include "game/ui/Curtain.h"
#include "game/ui/UIAnimationHelper.h"
#include "game/ui/UIButton.h"

namespace bf {
namespace {

// A missing entry gives empty text, so a gap in the language data leaves a blank label.
std::string Entry(std::string_view category, std::string_view entry) {
    return LangAdapter::FindEntry(category, entry).value_or("");
}

}  // namespace

std::string QuestView::RewardText(float amount) {
    // The shortest text that reads back as the same float (fmt's, as std::to_chars would give;
    // the web build's C++ library has no floating-point to_chars).
    return fmt::format("+{}%", amount);
}

void QuestView::OnCreate() {
    animationHelper.Reset(GetComponent<UIAnimationHelper>());
    if (LangAdapter* lang = LangAdapter::Instance()) lang->OnLanguageChanged.Subscribe(this, &QuestView::Refresh);
}

// Undoes OnCreate's subscription, so that a later change of language does not call Refresh on a
// destroyed panel.
void QuestView::OnDestroy() {
    if (LangAdapter* lang = LangAdapter::Existing()) lang->OnLanguageChanged.Unsubscribe(this, &QuestView::Refresh);
}

bool QuestView::Showing() const { return animationHelper && animationHelper->Showing(); }
void QuestView::Show() {
    if (animationHelper) animationHelper->Show();
}
void QuestView::Hide() {
    if (animationHelper) animationHelper->Hide();
}

bool QuestView::IsValid() {
    const QuestMarker* marker = currentQuestMarker.Get();
    // With no marker there is nothing to forbid. Otherwise both tests must pass: a marker of level
    // 5 stays unplayable even when unlocked, as 5 exceeds TOTAL_QUEST_COUNT.
    if (!marker) return true;
    return marker->IsUnlocked() && marker->minLevelToPlay <= TOTAL_QUEST_COUNT;
}

void QuestView::DisplayQuest(QuestMarker* marker) {
    // The sound comes before the null test, so a call without a marker is still heard but leaves
    // the panel as it was.
    UIButton::PlayButtonSound();
    if (!marker) return;
    currentQuestMarker.Reset(marker);
    currentQuest = marker->quest;
    Refresh();
}

// Fills the panel from the displayed marker; again after a change of language.
void QuestView::Refresh() {
    const QuestMarker* marker = currentQuestMarker.Get();
    const Quest* quest = marker ? marker->quest : nullptr;
    // Also the way out when the language changes before a marker was displayed.
    if (!quest) return;
    if (Text* t = rewardText.Get()) t->text = RewardText(quest->RewardAmount());
    if (Image* image = rewardImage.Get()) image->sprite = quest->reward ? quest->reward->UnlockImage : nullptr;
    if (Text* t = missionName.Get()) t->text = Entry("Missions", quest->missionName);
    if (Text* t = missionDescription.Get()) t->text = Entry("Missions", quest->missionName + "_desc");
    if (Image* image = locationPreview.Get()) image->sprite = marker->locationPreview;
    if (UIButton* button = playButton.Get()) {
        std::string caption;
        // An unlocked marker of level 5 gets the wip text; a locked one of level 3 gets its level
        // set between the start and end texts.
        if (IsValid())
            caption = Entry("Menu", "Play");
        else if (marker->IsUnlocked())
            caption = Entry("Menu", "QuestLocked_wip");
        else
            caption = Entry("Menu", "QuestLocked_start") + std::to_string(marker->minLevelToPlay) +
                      Entry("Menu", "QuestLocked_end");
        const std::vector<Text*> labels = button->FindAllInChildren<Text>(true);
        if (!labels.empty()) labels.front()->text = caption;
    }
    // The comparison below includes the difficulty itself: 0 lights one marker, 2 lights the first
    // three.
    const int difficulty = quest->GetDifficulty();
    for (size_t i = 0; i < difficultyMarkers.size(); ++i)
        if (Image* image = difficultyMarkers[i].Get())
            image->color = static_cast<int>(i) <= difficulty ? curtainLoadColor : kUnlitMarker;
}

void QuestView::LoadCurrentQuest() {
    Hide();
    Curtain* curtain = Curtain::Instance.Get();
    const Quest* quest = currentQuest;
    if (!quest) return;
    const std::string scene = quest->missionName;
    // The name is captured by copy, so the callback needs neither this panel nor the quest when
    // the curtain runs it.
    auto load = [scene] {
        if (GAManager::Instance) GAManager::Instance->SendEventOnce(scene);  // the mission's first start
        SceneManager::LoadScene(scene);
    };
    if (!curtain) {
        load();
        return;
    }
    curtain->SetColor(curtainLoadColor);
    curtain->Close(1, load);
}

void QuestView::Describe(TypeBuilder<QuestView>& t) {
    t.Field("difficultyMarkers", &QuestView::difficultyMarkers)
        .Field("rewardText", &QuestView::rewardText)
        .Field("rewardImage", &QuestView::rewardImage)
        .Field("missionName", &QuestView::missionName)
        .Field("missionDescription", &QuestView::missionDescription)
        .Field("locationPreview", &QuestView::locationPreview)
        .Field("playButton", &QuestView::playButton)
        .Field("curtainLoadColor", &QuestView::curtainLoadColor)
        .Method("Show", &QuestView::Show)
        .Method("Hide", &QuestView::Hide)
        .Method("LoadCurrentQuest", &QuestView::LoadCurrentQuest);
}

}  // namespace bf
