// The whole game played by the autoplay bot, headless, through injected touches only, as a
// player plays it: from the menu to a mission and back through its end screen.
#include <gtest/gtest.h>

#include "BotWorld.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/missions/CharacterLibrary.h"
#include "game/missions/CharacterLibraryAgent.h"
#include "game/player/Player.h"

namespace bf {
namespace {

constexpr double kLimit = 400;  // seconds of game time for a menu, a mission and the way back

// The character the mission spawned as the player.
std::string PlayerCharacter() {
    Player* p = Player::Instance();
    const CharacterLibraryAgent* agent = p ? p->Owner().GetComponent<CharacterLibraryAgent>() : nullptr;
    return agent ? agent->nameInLangFile : std::string();
}

TEST(BotEndToEnd, TheCharacterBoughtWithSkullsPlaysTheNextMission) {
    test::BotWorld w;
    // Skulls from quests played before (2 + 4), and the podium left on the second character,
    // the huntress, who costs 5 and is not owned yet.
    SettingsStore::SetInt("questDifficultycrossroads", 2);
    SettingsStore::SetInt("questDifficultyold_farm", 4);
    SettingsStore::SetInt(CharacterLibrary::SelectedKey, 1);
    ASSERT_TRUE(w.StartMenu());
    ASSERT_TRUE(w.PlayUntil(kLimit, [&] { return w.SceneName() != "Menu"; }));
    EXPECT_EQ(w.bot->Done().charactersBought, 1);
    EXPECT_EQ(SettingsStore::GetInt(CharacterLibrary::OwnedKey(1)), 1);
    EXPECT_EQ(SettingsStore::GetInt(CharacterLibrary::SelectedKey), 1);
    ASSERT_TRUE(w.PlayUntil(5, [&] { return Player::Instance() != nullptr; }));
    EXPECT_EQ(PlayerCharacter(), "huntress");
}

}  // namespace
}  // namespace bf
