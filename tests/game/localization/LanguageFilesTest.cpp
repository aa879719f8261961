// The game's own four language files.
#include <gtest/gtest.h>

#include <set>

#include "World.h"
#include "engine/data/Assets.h"
#include "game/localization/LangAdapter.h"

namespace bf::test {
namespace {

using Language = LangAdapter::Language;

struct Needed {
    const char* category;
    const char* entry;
};

// Every entry the code asks for by name, and the sandbox's labels.
constexpr Needed kNeeded[] = {
    {"Gameplay", "NewItem"},         {"Gameplay", "LevelUp"},          {"Gameplay", "LevelUp_start"},
    {"Gameplay", "LevelUp_end"},     {"Gameplay", "MissionComplete"},  {"Gameplay", "Death"},
    {"Gameplay", "ExtraLife"},       {"Gameplay", "XpCount"},          {"Gameplay", "KillCount"},
    {"Gameplay", "SurviveTimeCount"}, {"Menu", "Play"},                {"Menu", "QuestLocked_wip"},
    {"Menu", "QuestLocked_start"},   {"Menu", "QuestLocked_end"},      {"Menu", "Cost_start"},
    {"Menu", "Cost_end"},            {"Menu", "UpdateAvailable_start"}, {"Menu", "UpdateAvailable_end"},
    {"Sandbox", "Title"},            {"Sandbox", "Reload"},            {"Sandbox", "Language"},
    {"Sandbox", "Switch"},           {"Sandbox", "Panel"},             {"Sandbox", "Head"},
};

// Runs once per language against the real asset folder. The log belongs to this test's own world,
// so the messages checked are from this language's run.
class LanguageFiles : public ::testing::TestWithParam<Language> {
protected:
    // The order matters: the root must be set and the old table forgotten before Instance loads
    // anything, and Instance must exist before SetLanguage, or its start from the system language
    // would come after the choice made here.
    void SetUp() override {
        Assets::SetRoot(AssetsDir());
        LangAdapter::ForgetTable();
        LangAdapter::Instance();  // made first: it starts from the system language
        LangAdapter::SetLanguage(GetParam());
    }
    void TearDown() override { LangAdapter::ForgetTable(); }
    World world;
};

TEST_P(LanguageFiles, LoadCleanlyWithEveryNeededEntry) {
    // Stops at once if the switch did not take, because the checks below would then describe
    // another language's file.
    ASSERT_EQ(LangAdapter::CurrentLanguage(), GetParam());
    EXPECT_TRUE(world.Log().Contains("Language info loaded successfully"));
    EXPECT_TRUE(world.Log().Errors().empty());
    for (const Needed& n : kNeeded) {
        const auto text = LangAdapter::FindEntry(n.category, n.entry);
        // An assertion, not an expectation, since the next check dereferences the optional.
        ASSERT_TRUE(text) << n.category << "/" << n.entry;
        EXPECT_FALSE(text->empty()) << n.category << "/" << n.entry;
        // FindEntry hands back a single text, so the count from FindEntries is what shows that
        // nothing more is stored under the name.
        EXPECT_EQ(LangAdapter::FindEntries(n.category, n.entry).size(), 1u) << n.category << "/" << n.entry;
    }
    // Numbers follow these captions directly.
    for (const char* caption : {"XpCount", "KillCount", "SurviveTimeCount"})
        EXPECT_TRUE(LangAdapter::FindEntry("Gameplay", caption)->ends_with(": ")) << caption;
    // Dereferenced without a check because the loop above has already required Sandbox/Panel. One
    // line break means the label has exactly two lines.
    const std::string panel = *LangAdapter::FindEntry("Sandbox", "Panel");
    EXPECT_EQ(std::count(panel.begin(), panel.end(), '\n'), 1) << panel;
    // English is left out because "Play" is the very word the translations must differ from. A
    // missing entry would also compare unequal, but the loop has ruled that out.
    if (GetParam() != Language::English) {
        EXPECT_NE(LangAdapter::FindEntry("Menu", "Play"), "Play");
    }
}

// The enum value indexes LangAdapter::pathes, so the two must keep the same order. The result
// becomes the test's suffix and may hold letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Game, LanguageFiles,
                         ::testing::Values(Language::English, Language::Russian, Language::Korean, Language::Spanish),
                         [](const auto& info) { return std::string(LangAdapter::pathes[static_cast<size_t>(info.param)]); });

}  // namespace
}  // namespace bf::test
