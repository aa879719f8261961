#pragma once
// The quest panel of the world map: the displayed quest's title, description, location picture,
// reward and difficulty, and the play button that closes the curtain in the panel's colour and
// loads the mission. The quest last displayed stays the one the mission scene plays.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "game/ui/IValidate.h"

namespace bf {

class Image;
class Quest;
class QuestMarker;
class Text;
class UIAnimationHelper;
class UIButton;
template <class T>
class TypeBuilder;

class QuestView : public Behaviour, public IValidate {
public:
    static constexpr int TOTAL_QUEST_COUNT = 4;  // markers past this level are shown, not played
    static constexpr Color kUnlitMarker{0.5f, 0.5f, 0.5f, 1};

    std::vector<Ref<Image>> difficultyMarkers;
    Ref<Text> rewardText;
    Ref<Image> rewardImage;
    Ref<Text> missionName;
    Ref<Text> missionDescription;
    Ref<Image> locationPreview;
    Ref<UIButton> playButton;
    Color curtainLoadColor = Color::white;
    static inline const Quest* currentQuest = nullptr;  // outlives the menu
    Ref<QuestMarker> currentQuestMarker;
    Ref<UIAnimationHelper> animationHelper;

    bool Showing() const;
    void Show();
    void Hide();
    void DisplayQuest(QuestMarker* marker);
    void LoadCurrentQuest();
    bool IsValid() override;

    // "+10%", "+7.5%": the shortest decimal form of the amount.
    static std::string RewardText(float amount);

    void OnCreate() override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<QuestView>& t);

private:
    void Refresh();
};

}  // namespace bf
