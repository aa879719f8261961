// The menu played headless through injected taps only: a new player's first quest from the map,
// buying an archer with skulls, the language button.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "MenuDriver.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/localization/LangAdapter.h"
#include "game/missions/CharacterLibrary.h"
#include "game/missions/CharacterLibraryAgent.h"
#include "game/missions/Map.h"
#include "game/missions/Quest.h"
#include "game/missions/QuestView.h"
#include "game/player/Player.h"
#include "game/ui/Curtain.h"

namespace bf::test {
namespace {

std::string Shown(MenuDriver& menu, const std::string& name) {
    SceneObject* o = menu.Find(name);
    const Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "<" + name + " not shown>";
}

std::string Shown(MenuDriver& menu, const std::string& parent, const std::string& child) {
    SceneObject* o = menu.Find(parent, child);
    const Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "<" + parent + "/" + child + " not shown>";
}

// The character the mission spawned as the player.
std::string SpawnedCharacter() {
    Player* player = Player::Instance();
    if (!player) return "<no player>";
    const auto* agent = player->Owner().GetComponent<CharacterLibraryAgent>();
    return agent ? agent->nameInLangFile : "<no agent>";
}

// From the podium: the map, the first quest's marker, play. Returns the quest played.
const Quest* PlayTheFirstQuest(MenuDriver& menu) {
    if (!menu.TapUi("To Map")) return nullptr;
    menu.Wait(1.2f);
    EXPECT_TRUE(menu.Find("Map UI"));
    EXPECT_FALSE(menu.Find("Podium UI"));
    EXPECT_TRUE(Camera::Main()->orthographic);
    QuestMarker* first = menu.Marker("Marker 1");
    if (!first) {
        ADD_FAILURE() << "the first marker is not on the map";
        return nullptr;
    }
    EXPECT_TRUE(first->IsUnlocked());
    menu.Tap(menu.MarkerOnScreen(*first));
    menu.Wait(0.6f);
    EXPECT_EQ(QuestView::currentQuest, first->quest);
    EXPECT_EQ(Shown(menu, "Title"), LangAdapter::FindEntry("Missions", first->quest->missionName).value_or("?"));
    EXPECT_EQ(Shown(menu, "Play", "Caption"), LangAdapter::FindEntry("Menu", "Play").value_or("?"));
    const SceneObject* preview = menu.Find("Preview");
    EXPECT_TRUE(preview && preview->GetComponent<Image>()->sprite) << "the location's picture";

    // The second marker, tapped while the panel is open, changes nothing.
    if (QuestMarker* second = menu.Marker("Marker 2")) {
        const Vector2 at = menu.MarkerOnScreen(*second);
        const Rect2D panel = MenuDriver::ScreenRect(*menu.Find("Quest Panel"));
        if (!panel.Contains(at)) {
            menu.Tap(at);
            EXPECT_EQ(QuestView::currentQuest, first->quest);
        }
    }
    const Color panelColour = menu.Find("Quest Panel")->GetComponent<QuestView>()->curtainLoadColor;
    const Quest* quest = first->quest;  // the marker goes with the menu
    menu.TapUi("Play");
    menu.Wait(0.3f);
    EXPECT_TRUE(Curtain::Instance && !Curtain::Instance->Opened());
    EXPECT_EQ(Curtain::color, panelColour);
    EXPECT_TRUE(menu.WaitForScene(quest->missionName, 3)) << "now in " << SceneManager::ActiveSceneName();
    return quest;
}

// The first quest's mission, stood in for while it is still being made.
StandInMissions FirstMission() {
    const Quest* quest = Assets::Load<Quest>("@data/quests/old_farm");
    return StandInMissions({quest ? quest->missionName : "?"});
}

TEST(Menu, ANewPlayerPlaysTheFirstQuestFromTheMapWithTheSelectedArcher) {
    World world(MenuOptions());
    const StandInMissions missions = FirstMission();
    ASSERT_TRUE(world.GetEngine().LoadSceneNow("Menu"));
    MenuDriver menu(world);
    menu.Wait(1.5f);
    menu.ChooseLanguage(LangAdapter::Language::English);
    EXPECT_TRUE(world.Log().Errors().empty());
    EXPECT_TRUE(menu.Find("Podium UI"));
    EXPECT_EQ(Shown(menu, "Balance"), "0");
    EXPECT_EQ(Shown(menu, "Name"), "Archer");

    const Quest* quest = PlayTheFirstQuest(menu);
    ASSERT_TRUE(quest);
    menu.Wait(0.5f);
    EXPECT_EQ(CharacterLibrary::SelectedCharacterName, "archer");
    EXPECT_EQ(SpawnedCharacter(), "archer");
    EXPECT_EQ(SettingsStore::GetInt(CharacterLibrary::SelectedKey, -1), 0);
}

TEST(Menu, ACharacterIsBoughtWithEnoughSkullsAndRefusedWithTooFew) {
    World world(MenuOptions());
    const StandInMissions missions = FirstMission();
    SettingsStore::SetInt("questDifficultyold_farm", 4);
    SettingsStore::SetInt("questDifficultycrossroads", 2);  // 6 skulls in all
    ASSERT_TRUE(world.GetEngine().LoadSceneNow("Menu"));
    MenuDriver menu(world);
    menu.Wait(1.5f);
    menu.ChooseLanguage(LangAdapter::Language::English);
    EXPECT_EQ(Shown(menu, "Balance"), "6");

    menu.TapUi("Next");  // the huntress, 5 skulls
    menu.Wait(0.5f);
    EXPECT_FALSE(menu.Find("To Map"));
    EXPECT_EQ(Shown(menu, "Name"), "Huntress\nPrice: 5 skulls");
    menu.TapUi("Buy");
    menu.Wait(0.3f);
    EXPECT_EQ(Shown(menu, "Balance"), "1");
    EXPECT_FALSE(menu.Find("Buy"));
    EXPECT_TRUE(menu.Find("To Map"));
    EXPECT_EQ(Shown(menu, "Name"), "Huntress");

    menu.TapUi("Next");  // the nomad, 10 skulls: the buy button is locked
    menu.Wait(0.5f);
    menu.TapUi("Buy");
    menu.Wait(0.3f);
    EXPECT_EQ(Shown(menu, "Balance"), "1");
    EXPECT_TRUE(menu.Find("Buy"));
    EXPECT_FALSE(menu.Find("To Map"));

    menu.TapUi("Previous");  // back to the huntress, bought: she plays the quest
    menu.Wait(0.5f);
    ASSERT_TRUE(PlayTheFirstQuest(menu));
    menu.Wait(0.5f);
    EXPECT_EQ(SettingsStore::GetInt(CharacterLibrary::OwnedKey(1), 0), 1);
    EXPECT_EQ(SettingsStore::GetInt(CharacterLibrary::OwnedKey(2), 0), 0);
    EXPECT_EQ(SettingsStore::GetInt(CharacterLibrary::SelectedKey, -1), 1);
    EXPECT_EQ(SpawnedCharacter(), "huntress");
}

// Labels whose text is the same in every language: numbers, arrows, the level bar's counts, the
// close cross.
bool SpeaksNoLanguage(const std::string& s) {
    if (s.size() < 2) return true;
    for (unsigned char c : s)
        if (std::isalpha(c) || c >= 0x80) return false;
    return true;
}

// Four taps of the language button: four languages, back to the first, and every label shown
// that speaks a language reads differently in each. Returns how many labels were compared.
int CycleTheLanguages(World& world, MenuDriver& menu) {
    std::vector<Text*> labels;
    world.GetScene().FindAll<Text>(labels, false);
    auto read = [&] {
        std::vector<std::string> texts;
        for (Text* t : labels) texts.push_back(t->text);
        return texts;
    };
    std::vector<std::vector<std::string>> seen{read()};
    std::set<LangAdapter::Language> languages{LangAdapter::CurrentLanguage()};
    for (int i = 0; i < 4; ++i) {
        menu.TapUi("Language");
        menu.Wait(0.2f);
        languages.insert(LangAdapter::CurrentLanguage());
        seen.push_back(read());
    }
    EXPECT_EQ(languages.size(), 4u);
    EXPECT_EQ(seen.front(), seen.back());
    int compared = 0;
    for (size_t l = 0; l < labels.size(); ++l) {
        if (SpeaksNoLanguage(seen[0][l])) continue;
        ++compared;
        for (size_t a = 0; a < 4; ++a)
            for (size_t b = a + 1; b < 4; ++b)
                EXPECT_NE(seen[a][l], seen[b][l]) << labels[l]->Owner().Name() << " under "
                                                  << labels[l]->GetTransform().Parent()->Owner().Name();
    }
    return compared;
}

TEST(Menu, TheLanguageButtonGoesThroughAllFourLanguagesAndEveryLabelChanges) {
    World world(MenuOptions());
    ASSERT_TRUE(world.GetEngine().LoadSceneNow("Menu"));
    MenuDriver menu(world);
    menu.Wait(1.5f);
    menu.ChooseLanguage(LangAdapter::Language::English);
    // The podium with an item's description shown.
    menu.TapUi("Arrows Strip");
    menu.Wait(0.5f);
    menu.Tap({1, 1});  // elsewhere: the strip closes, the description stays
    menu.Wait(0.5f);
    EXPECT_GE(CycleTheLanguages(world, menu), 7);  // captions, description, name, buttons

    // The map with the first quest's panel open.
    ASSERT_TRUE(menu.OpenTheFirstQuest());
    EXPECT_GE(CycleTheLanguages(world, menu), 7);  // title, briefing, captions, play, back, language
    EXPECT_EQ(LangAdapter::CurrentLanguage(), LangAdapter::Language::English);
}

class MenuAtSize : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(MenuAtSize, NoButtonLiesOverAnotherOnThePodiumOrTheMapWithAQuestOpen) {
    World world(MenuOptions(GetParam().first, GetParam().second));
    ASSERT_TRUE(world.GetEngine().LoadSceneNow("Menu"));
    MenuDriver menu(world);
    menu.Wait(1.5f);
    EXPECT_EQ(MenuDriver::OverlappingButtons(world), std::vector<std::string>{}) << "on the podium";
    ASSERT_TRUE(menu.OpenTheFirstQuest());
    ASSERT_TRUE(menu.Find("Quest Panel"));
    EXPECT_EQ(MenuDriver::OverlappingButtons(world), std::vector<std::string>{}) << "on the map, the quest open";
}

INSTANTIATE_TEST_SUITE_P(Sizes, MenuAtSize,
                         testing::Values(std::pair{1280, 720}, std::pair{2340, 1080}, std::pair{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace bf::test
