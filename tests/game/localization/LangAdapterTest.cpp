/*
 * Covers the lookup of translated text and the switching between four languages, each read from
 * its own XML file written by the fixture. A lookup makes the scene's adapter if there is none,
 * and the adapter picks the system language and loads that file into a table of categories and
 * entries. A change of language refills the table from another file and then notifies listeners,
 * which is how PreloadText keeps its label up to date. Tests count loads to show when a file is
 * read and when the table already in memory is used.
 */
#include "game/localization/LangAdapter.h"

#include <gtest/gtest.h>

#include "LangFixture.h"
#include "engine/ui/Text.h"
#include "game/localization/PreloadText.h"

namespace bf::test {
namespace {

using Language = LangAdapter::Language;
// Indexed by the number of a Language value, so the order must match the enum: English, Russian,
// Korean, Spanish.
const char* const kNames[] = {"English", "Русский", "한국어", "Español"};

class LangAdapterTest : public LangFixture {};

TEST_F(LangAdapterTest, FirstLookupMakesTheInstanceInTheSystemLanguage) {
    WriteAllFour();
    SetLocale("es_ES.UTF-8");
    // Existing only looks and makes nothing, while the lookup by Name on the next line creates the
    // adapter.
    EXPECT_EQ(LangAdapter::Existing(), nullptr);
    EXPECT_EQ(Name(), "Español");
    LangAdapter* adapter = LangAdapter::Existing();
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->Owner().Name(), "LangAdapter");
    EXPECT_EQ(LangAdapter::CurrentLanguage(), Language::Spanish);
    EXPECT_EQ(LangAdapter::Instance(), adapter);
    // Creating the adapter and looking up the entry took one load between them.
    EXPECT_EQ(Loads(), 1);
    EXPECT_TRUE(world.Log().Errors().empty());
}

TEST_F(LangAdapterTest, PagesAndMissingEntries) {
    Write("english", R"(<L><C Name="Story"><E Name="Intro">One[new_page]Two</E></C></L>)");
    // The [new_page] mark splits an entry into pages. FindEntry gives the first page and
    // FindEntries gives them all.
    EXPECT_EQ(LangAdapter::FindEntry("Story", "Intro"), "One");
    EXPECT_EQ(LangAdapter::FindEntries("Story", "Intro"), (std::vector<std::string>{"One", "Two"}));
    // The last pair differs from the real category just in its capital letter, so names are
    // matched by case. A miss is an ordinary result and logs no error.
    for (auto [category, entry] : {std::pair{"Story", "Outro"}, {"Nope", "Intro"}, {"", "Intro"}, {"Story", ""},
                                   {"story", "Intro"}}) {
        EXPECT_EQ(LangAdapter::FindEntry(category, entry), std::nullopt) << category << "/" << entry;
        EXPECT_TRUE(LangAdapter::FindEntries(category, entry).empty());
    }
    EXPECT_EQ(LangAdapter::FindEntry("Intro"), std::nullopt);  // looks in "main"
    EXPECT_TRUE(world.Log().Errors().empty());
}

TEST_F(LangAdapterTest, FourStepsComeBackLoadingEachFileOnce) {
    WriteAllFour();
    LangAdapter* adapter = LangAdapter::Instance();
    ASSERT_NE(adapter, nullptr);
    for (int start = 0; start < 4; ++start) {
        LangAdapter::SetLanguage(static_cast<Language>(start));
        // Counted after the starting language is set, so that its own load, if there was one, is
        // left out.
        const int before = Loads();
        for (int step = 1; step <= 4; ++step) {
            adapter->NextLanguage();
            // The order wraps round: from Spanish, number 3, one step leads to (3 + 1) % 4 = 0,
            // English.
            const int now = (start + step) % 4;
            EXPECT_EQ(LangAdapter::CurrentLanguage(), static_cast<Language>(now));
            EXPECT_EQ(Name(), kNames[now]);
            // One load for each step, so a file is read again when its language comes round again.
            EXPECT_EQ(Loads(), before + step);
        }
    }
    LangAdapter::SetLanguage(Language::English);
    // Going back from the first language wraps to the last one, Spanish, and then on to Korean.
    adapter->PrevLanguage();
    EXPECT_EQ(LangAdapter::CurrentLanguage(), Language::Spanish);
    adapter->PrevLanguage();
    EXPECT_EQ(Name(), "한국어");
}

TEST_F(LangAdapterTest, EverySetLanguageNotifiesButOnlyAChangeReloads) {
    WriteAllFour();
    LangAdapter* adapter = LangAdapter::Instance();
    int raised = 0;
    adapter->OnLanguageChanged.Subscribe(adapter, std::function<void()>([&] { ++raised; }));
    const int before = Loads();
    // English is already loaded, so these two calls notify the listener without reading the file
    // again.
    LangAdapter::SetLanguage(Language::English);
    LangAdapter::SetLanguage(Language::English);
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(Loads(), before);
    LangAdapter::SetLanguage(Language::Korean);
    EXPECT_EQ(raised, 3);
    EXPECT_EQ(Loads(), before + 1);
}

TEST_F(LangAdapterTest, SystemLanguages) {
    struct Case {
        const char* code;
        Language language;
    };
    // Ukrainian and Belarusian fall back to Russian. Codes without a language of their own, an
    // empty one included, give English.
    for (const Case& c : {Case{"en", Language::English}, Case{"ru", Language::Russian}, Case{"uk", Language::Russian},
                          Case{"be", Language::Russian}, Case{"ko", Language::Korean}, Case{"es", Language::Spanish},
                          Case{"pt", Language::English}, Case{"de", Language::English}, Case{"", Language::English},
                          Case{"xx", Language::English}})
        EXPECT_EQ(LangAdapter::LanguageForCode(c.code), c.language) << c.code;

    WriteAllFour();
    // Set before the first lookup, because the adapter takes the system language when it is made.
    SetLocale("uk_UA.UTF-8");
    EXPECT_EQ(Name(), "Русский");
    SetLocale("pt_BR.UTF-8");
    // The new locale takes effect with the adapter of the next scene, hence the change of scene
    // before the second check.
    world.GetEngine().NewEmptyScene("Next");
    EXPECT_EQ(Name(), "English");
}

TEST_F(LangAdapterTest, ASceneChangeMakesANewInstanceBackInTheSystemLanguage) {
    WriteAllFour();
    LangAdapter* first = LangAdapter::Instance();
    first->NextLanguage();
    EXPECT_EQ(Name(), "Русский");
    // The language chosen by hand is held by the adapter and goes away with it.
    world.GetEngine().NewEmptyScene("Next");
    EXPECT_EQ(LangAdapter::Existing(), nullptr);
    EXPECT_EQ(Name(), "English");
    ASSERT_NE(LangAdapter::Existing(), nullptr);
    EXPECT_EQ(&LangAdapter::Existing()->Owner().GetScene(), &world.GetScene());
}

TEST_F(LangAdapterTest, APlacedAdapterIsTheSceneInstance) {
    WriteAllFour();
    auto& placed = world.Create("Settings").AddComponent<LangAdapter>();
    EXPECT_EQ(LangAdapter::Existing(), &placed);
    auto& second = world.Create("Other").AddComponent<LangAdapter>();
    // The adapter that was there first stays the instance; adding a second one doesn't replace it.
    EXPECT_EQ(LangAdapter::Instance(), &placed);
    second.NextLanguage();  // a stray adapter still switches for everyone
    EXPECT_EQ(Name(), "Русский");
}

TEST_F(LangAdapterTest, ACategoryMissingFromTheNextLanguageYieldsNothing) {
    WriteAllFour();
    EXPECT_EQ(LangAdapter::FindEntry("OnlyEnglish", "Hi"), "Hi");
    LangAdapter::SetLanguage(Language::Russian);
    EXPECT_EQ(LangAdapter::FindEntry("OnlyEnglish", "Hi"), std::nullopt);
    ASSERT_TRUE(LangAdapter::Entries());
    ASSERT_TRUE(LangAdapter::Entries()->contains("OnlyEnglish"));  // emptied, never removed
    EXPECT_TRUE(LangAdapter::Entries()->at("OnlyEnglish").empty());
    // Going back fills the emptied category again from the English file.
    LangAdapter::SetLanguage(Language::English);
    EXPECT_EQ(LangAdapter::FindEntry("OnlyEnglish", "Hi"), "Hi");
}

TEST_F(LangAdapterTest, PagesHeldByALabelOutliveAChangeOfLanguage) {
    Write("english", R"(<L><C Name="Story"><E Name="Intro">One[new_page]Two</E></C></L>)");
    Write("russian", R"(<L><C Name="Story"><E Name="Intro">Odin</E></C></L>)");
    LangAdapter::SetLanguage(Language::English);
    // The caller gets strings of its own, so refilling the table can't change the text it holds.
    const std::vector<std::string> held = LangAdapter::FindEntries("Story", "Intro");
    LangAdapter::SetLanguage(Language::Russian);  // the table's lists are emptied and refilled
    EXPECT_EQ(held, (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(LangAdapter::FindEntries("Story", "Intro"), std::vector<std::string>{"Odin"});
}

TEST_F(LangAdapterTest, AMissingOrBrokenFileEmptiesTheTableWithOneError) {
    struct Case {
        const char* what;
        std::string xml;  // empty: no file at all
        std::vector<const char*> inError;
    };
    for (const Case& c : {Case{"missing", "", {"russian"}},
                          Case{"broken", "<Language>\n<Category Name=\"Test\"><Entry Name=\"Name\">x</Category>",
                               {"lang/russian.xml", "line 2", "mismatch"}},
                          Case{"not xml", "just words", {"lang/russian.xml", "line 1"}}}) {
        SCOPED_TRACE(c.what);
        // Puts back the file that the previous case removed or spoiled, so that each case starts
        // from four good ones.
        WriteAllFour();
        if (c.xml.empty()) Remove("russian");
        else Write("russian", c.xml);
        // The previous case ended in Russian, and setting the current language again would not
        // read its file. Passing through English makes the switch below a real change.
        LangAdapter::SetLanguage(Language::English);
        EXPECT_EQ(Name(), "English");
        // Clears what was logged so far, so the one error counted below comes from the switch to
        // Russian.
        world.Log().Clear();

        LangAdapter::SetLanguage(Language::Russian);
        EXPECT_EQ(Name(), "<none>");
        // The English text must not linger when the next file fails: an empty table is preferred
        // to one in the wrong language.
        EXPECT_EQ(LangAdapter::FindEntry("OnlyEnglish", "Hi"), std::nullopt);
        EXPECT_EQ(Name(), "<none>");
        const auto errors = world.Log().Errors();
        // Three lookups followed the failed load, yet there is one error, so a lookup doesn't try
        // the file again and report it each time.
        ASSERT_EQ(errors.size(), 1u);
        for (const char* part : c.inError) EXPECT_NE(errors[0].find(part), std::string::npos) << errors[0];
        EXPECT_EQ(Loads(), 0);
    }
}

struct PreloadCase {
    const char* entry;
    const char* pattern;
    const char* shown;
};

TEST_F(LangAdapterTest, PreloadTextFillsItsLabelAndFollowsTheLanguage) {
    WriteAllFour();
    // Each star in the pattern is replaced by the entry's text, so "* / *" shows it twice. A
    // missing entry counts as empty text, and an empty pattern shows the entry alone.
    for (const PreloadCase& c : {PreloadCase{"Name", "", "English"}, PreloadCase{"Name", "Language *", "Language English"},
                                 PreloadCase{"Missing", "Language *", "Language "},
                                 PreloadCase{"Name", "* / *", "English / English"}, PreloadCase{"Missing", "", ""}}) {
        SCOPED_TRACE(std::string(c.entry) + " '" + c.pattern + "'");
        SceneObject& o = world.Create("Label");
        auto& label = o.AddComponent<Text>();
        // Starting from other text proves that the label is really written, even in the case where
        // the expected result is empty.
        label.text = "unset";
        auto& preload = o.AddComponent<PreloadText>();
        preload.category = "Test";
        preload.entry = c.entry;
        preload.textTemplate = c.pattern;
        world.Step();
        EXPECT_EQ(label.text, c.shown);
        // Removes this case's label, and the step that follows lets the destruction happen before
        // the next case.
        Destroy(o);
        world.Step();
    }

    SceneObject& o = world.Create("Label");
    auto& label = o.AddComponent<Text>();
    auto& preload = o.AddComponent<PreloadText>();
    preload.category = "Test";
    preload.entry = "Name";
    preload.textTemplate = "[*]";
    world.Step();
    LangAdapter::Instance()->NextLanguage();
    // No frame is stepped between the change and this check: the label is rewritten during the
    // call that changes the language.
    EXPECT_EQ(label.text, "[Русский]");
    LangAdapter::SetLanguage(Language::Korean);
    EXPECT_EQ(label.text, "[한국어]");
}

}  // namespace
}  // namespace bf::test
