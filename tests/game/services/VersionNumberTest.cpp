/*
 * Checks how version texts become comparable numbers, how they are made fit for the log, and how
 * the checker decides on them. Parse yields a number or nothing, and ApplyPublished reports a new
 * version only when the published text parses to a larger number than the game's own. The checker
 * is called directly with texts here, so no request or menu scene is involved.
 */
#include "game/services/VersionNumber.h"

#include <gtest/gtest.h>

#include "../core/GameWorld.h"
#include "engine/ui/Text.h"
#include "game/localization/LangAdapter.h"
#include "game/services/VersionChecker.h"

namespace bf {
namespace {

TEST(VersionNumber, ComparableNumbers) {
    struct Case {
        const char* text;
        std::optional<int64_t> number;
    };
    // Each piece weighs a hundred times the next, and missing pieces up to the third count as
    // zero: 1.2.3 is 1*10000 + 2*100 + 3 = 10203 and 1.2 is 10200. This makes 1.10 (11000) larger
    // than 1.9.9 (10909), which a comparison as text would get wrong.
    const Case cases[] = {
        {"1.2.3", 10203}, {"1.2", 10200}, {"1", 10000}, {"1.2.3.4", 1020304}, {"1.10", 11000}, {"1.9.9", 10909},
        {"1.2.1\n", 10201}, {" 1 . 2 .\t1\r\n", 10201},  // whitespace around each piece
        {"", std::nullopt}, {"1..2", std::nullopt}, {"1.2a", std::nullopt}, {"-1.2", std::nullopt},
        {"+1", std::nullopt}, {"1.2.", std::nullopt}, {"0x10", std::nullopt}, {"1 2", std::nullopt},
        {"99999999999999999999", std::nullopt},           // too large for 64 bits
        {"92233720368547758.1.1", std::nullopt},          // fits alone, overflows when weighted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VersionNumber::Parse(c.text), c.number);
    }
}

TEST(VersionNumber, TheLoggedTextIsEscapedAndShort) {
    // Control characters turn into visible hex escapes, so a published text cannot break the log
    // line or colour the console.
    EXPECT_EQ(VersionNumber::ForLog("1.2\n\x1b[31m"), "1.2\\x0a\\x1b[31m");
    EXPECT_EQ(VersionNumber::ForLog(std::string(500, 'a')).size(), 64u);
    // The backslash is escaped too, so a literal one can't be mistaken for the start of an escape.
    EXPECT_EQ(VersionNumber::ForLog("\\"), "\\x5c");
}

TEST(VersionChecker, FiresOnlyForANewerPublishedVersion) {
    test::World world(test::GameOptions());
    struct Case {
        const char* own;
        const char* published;
        bool fires;
    };
    // Equal or older versions stay quiet, and so do texts that don't parse. A line end, a note
    // after a semicolon and a leading UTF-8 byte order mark are tolerated: the last case is read
    // as 1.4, or 10400 against 10200.
    const Case cases[] = {
        {"1.2", "1.2.1", true},   {"1.10", "1.9.9", false}, {"1.2.3", "1.2.3", false}, {"2.0", "1.9", false},
        {"1.2", "1.2.1\n", true}, {"1.2", "1.3;note", true}, {"1.2", "1.3.x", false},  {"1.2", "", false},
        {"1.2", "99999999999999999999", false}, {"1.2", "\xEF\xBB\xBF" "1.4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.own) + " vs " + c.published);
        // A new checker for each case keeps listeners and state of earlier cases out of the count.
        auto& checker = world.Create("Checker").AddComponent<VersionChecker>();
        int fired = 0;
        checker.OnNewVersionFound.AddListener([&] { ++fired; });
        // The return value and the event have to agree, and the event fires at most once.
        EXPECT_EQ(checker.ApplyPublished(c.published, c.own), c.fires);
        EXPECT_EQ(fired, c.fires ? 1 : 0);
    }
}

TEST(VersionChecker, TheLabelNamesTheVersionBeforeTheNote) {
    test::World world(test::GameOptions());
    LangAdapter::SetLanguage(LangAdapter::Language::English);
    auto& checker = world.Create("Checker").AddComponent<VersionChecker>();
    auto& label = world.Create("Label").AddComponent<Text>();
    world.Log().Clear();
    // The note begins at the semicolon and may run over several lines; none of it reaches
    // actualVersion or the label.
    ASSERT_TRUE(checker.ApplyPublished("1.3;note\nwith a second line", "1.2"));
    EXPECT_EQ(checker.actualVersion, "1.3");
    checker.SetVersionText(&label);
    // The expected text is put together from the language entries, so rewording them does not
    // break the test.
    EXPECT_EQ(label.text, *LangAdapter::FindEntry("Menu", "UpdateAvailable_start") + "1.3" +
                              *LangAdapter::FindEntry("Menu", "UpdateAvailable_end"));
    EXPECT_TRUE(world.Log().Contains("latest published version: 1.3"));
}

}  // namespace
}  // namespace bf
