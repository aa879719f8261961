/*
 * Swaps process-wide state for a test's own and puts it back afterwards. SetUp saves LC_ALL and
 * the asset root before replacing them; a test then writes XML with Write or WriteNamed, looks
 * texts up through LangAdapter and counts loads in the world's log. The language table is
 * forgotten at both ends because it outlives a single test: a leftover one would answer from
 * another folder's files.
 */
#pragma once
// A world whose assets folder is a fresh one holding only the language files a test writes,
// with the system language pinned to English and the language table forgotten.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "World.h"
#include "engine/data/Assets.h"
#include "game/localization/LangAdapter.h"

namespace bf::test {

class LangFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string because the pointer from getenv may not survive the setenv inside
        // SetLocale. When the variable is unset the optional stays empty, and TearDown then unsets
        // it again.
        if (const char* v = std::getenv("LC_ALL")) savedLocale = v;
        SetLocale("en_US.UTF-8");
        savedRoot = Assets::Root();
        std::filesystem::create_directories(assets.Path() / "lang");
        Assets::SetRoot(assets.Path());
        LangAdapter::ForgetTable();
    }
    void TearDown() override {
        Assets::SetRoot(savedRoot);
        LangAdapter::ForgetTable();
        if (savedLocale) setenv("LC_ALL", savedLocale->c_str(), 1);
        else unsetenv("LC_ALL");
    }

    static void SetLocale(const char* locale) { setenv("LC_ALL", locale, 1); }

    void Write(const std::string& language, const std::string& xml) {
        std::ofstream(assets.Path() / "lang" / (language + ".xml"), std::ios::binary) << xml;
    }
    void Remove(const std::string& language) { std::filesystem::remove(assets.Path() / "lang" / (language + ".xml")); }

    // A file whose "Test/Name" entry is its language's own name.
    void WriteNamed(const std::string& language, const std::string& name, const std::string& extra = "") {
        // The name and extra go into the XML unescaped, so they must already be valid there. Extra
        // lands beside the Test category, not inside it.
        Write(language, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Language>\n  <Category Name=\"Test\">"
                        "<Entry Name=\"Name\">" + name + "</Entry></Category>\n" + extra + "</Language>\n");
    }
    void WriteAllFour() {
        WriteNamed("english", "English", "<Category Name=\"OnlyEnglish\"><Entry Name=\"Hi\">Hi</Entry></Category>");
        WriteNamed("russian", "Русский");
        WriteNamed("korean", "한국어");
        WriteNamed("spanish", "Español");
    }

    // Counts by exact message text, so rewording that log line makes this return 0.
    int Loads() const {
        int n = 0;
        for (const auto& r : world.Log().Records())
            if (r.message == "Language info loaded successfully") ++n;
        return n;
    }
    std::string Name() const { return LangAdapter::FindEntry("Test", "Name").value_or("<none>"); }

    TempDir assets;
    std::filesystem::path savedRoot;
    std::optional<std::string> savedLocale;
    // Mutable so that the const Loads can read the log through it.
    mutable World world;
};

}  // namespace bf::test
