/*
 * Checks how entry text is cut into pages and how an XML document becomes a table of categories,
 * entries and pages. The marker cases call SplitPages directly with plain strings. The other tests
 * pass whole documents to Fill, which returns false with an error text for malformed input, and
 * look at the table it leaves behind. A few of those entries hold markers too, so they also show
 * that XML decoding comes before the page cutting.
 */
#include "game/localization/LanguageFile.h"

#include <gtest/gtest.h>

namespace bf {
namespace {

using Pages = std::vector<std::string>;

// One input and the pages it must give. The name becomes the test's suffix, so it has to be unique
// and made of letters, digits or underscores.
struct MarkerCase {
    const char* name;
    const char* text;
    Pages pages;
};

class Markers : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(Markers, CutAndConvert) {
    EXPECT_EQ(LanguageFile::SplitPages(GetParam().text), GetParam().pages) << GetParam().text;
}

// Character codes are decimal: 1057 is U+0421, the UTF-8 bytes D0 A1. The refused codes sit on the
// borders of Unicode: 1114112 is 0x110000, one past the last code point, and 55296 is 0xD800, the
// first surrogate. A refused code loses its brackets but keeps its letters. Note the difference
// between an empty piece between separators, which is dropped, and "[]", which still gives one
// page with no text.
INSTANTIATE_TEST_SUITE_P(
    LanguageFile, Markers,
    ::testing::Values(
        MarkerCase{"LineBreak", "first line[br]second line", {"first line\nsecond line"}},
        MarkerCase{"CodeA", "[u65]", {"A"}},
        MarkerCase{"CodeCyrillicEs", "[u1057]", {"\xD0\xA1"}},
        MarkerCase{"EveryULetterIgnored", "[u6u5u]", {"A"}},
        MarkerCase{"CodeOutsideBrackets", "u65", {"A"}},
        MarkerCase{"CodeBeyondTheBmp", "[u128512]", {"\xF0\x9F\x98\x80"}},
        MarkerCase{"NewPage", "one[new_page]two", {"one", "two"}},
        MarkerCase{"VoiceOpensItsPage", "Hold on! [voice 3]They come.", {"Hold on! ", "[voice 3]They come."}},
        MarkerCase{"VoiceAtStartMakesNoEmptyPage", "[voice 1]Run", {"[voice 1]Run"}},
        MarkerCase{"Ampersand", "salt&pepper", {"salt", "pepper"}},
        MarkerCase{"EmptyPagesDropped", "[new_page]x&&[new_page]", {"x"}},
        MarkerCase{"AllEmpty", "[new_page]&", {}},
        MarkerCase{"OtherWordsLoseBrackets", "[b]bold[/b]", {"bbold/b"}},
        MarkerCase{"LoneBracketsDropped", "a [ b ] c", {"a  b  c"}},
        MarkerCase{"UnclosedNewPageKeepsBrackets", "x[new_page", {"x[new_page]"}},
        MarkerCase{"VoiceWithoutBlankKeepsBrackets", "x[voice2]y", {"x[voice2]y"}},
        MarkerCase{"BracketsOnlyGiveAnEmptyPage", "[]", {""}},
        // Pieces that look like codes but are none stay as written.
        MarkerCase{"CodeTooLarge", "[u1114112]", {"u1114112"}},
        MarkerCase{"CodeHuge", "[u99999999999999999999999]", {"u99999999999999999999999"}},
        MarkerCase{"CodeSurrogate", "[u55296]", {"u55296"}},
        MarkerCase{"CodeZero", "[u0]", {"u0"}},
        MarkerCase{"CodeNotANumber", "[u12x]", {"u12x"}},
        MarkerCase{"WordAfterDigit", "u2 is a band", {"u2 is a band"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Text is joined across nested elements and CDATA in document order. The blank between the two
// empty b elements must survive, giving "a b" and not "ab". An escaped ampersand is decoded first
// and then works as a page separator, so "Salt &amp; pepper" becomes two pages that keep the
// blanks next to the cut.
TEST(LanguageFile, InnerTextJoinsNestedTextCdataAndEntities) {
    LanguageFile::Table table;
    std::string error;
    ASSERT_TRUE(LanguageFile::Fill(R"(<?xml version="1.0"?>
<root>
  <c Name="Menu">
    <e Name="nested">Hold <b>the <i>line</i></b>,<![CDATA[ archer]]> &#65;&lt;&gt;</e>
    <e Name="blank">a<b/> <b/>b</e>
    <e Name="amp">Salt &amp; pepper</e>
  </c>
</root>)",
                                   table, error))
        << error;
    const auto& menu = table.at("Menu");
    EXPECT_EQ(menu.at("nested"), Pages{"Hold the line, archer A<>"});
    EXPECT_EQ(menu.at("blank"), Pages{"a b"});
    EXPECT_EQ(menu.at("amp"), (Pages{"Salt ", " pepper"}));
}

// Element names play no part; what counts is a Name attribute, spelled with that case. Two
// categories result, "Menu" and "menu". The two Menu elements merge into three entries: Play, Quit
// and Empty. The first Empty yields no pages and so does not block the second one, while the later
// Play entries lose to the first.
TEST(LanguageFile, CategoriesAndEntriesNeedANameAttribute) {
    LanguageFile::Table table;
    std::string error;
    ASSERT_TRUE(LanguageFile::Fill(R"(<anything>
  <!-- a comment --> loose text
  <group><e Name="x">no category</e></group>
  <group Label="Menu"><e Name="x">no category either</e></group>
  <group Name="Menu">
    <e>no name</e>
    <e name="lower">wrong case</e>
    <!-- comment --> text
    <x Name="Play">Play</x>
    <y Name="Play">second of the name</y>
    <z Name="Empty">[new_page]</z>
    <z Name="Empty">filled later</z>
  </group>
  <other Name="Menu"><e Name="Quit">Quit</e><e Name="Play">merged duplicate</e></other>
  <g Name="menu"><e Name="Play">another category</e></g>
</anything>)",
                                   table, error))
        << error;
    ASSERT_EQ(table.size(), 2u);
    const auto& menu = table.at("Menu");
    EXPECT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu.at("Play"), Pages{"Play"});  // the first of a name wins, also across merged categories
    EXPECT_EQ(menu.at("Quit"), Pages{"Quit"});
    EXPECT_EQ(menu.at("Empty"), Pages{"filled later"});  // an empty entry was never stored
    EXPECT_EQ(table.at("menu").at("Play"), Pages{"another category"});
}

TEST(LanguageFile, MalformedXmlAddsNothingAndSaysWhere) {
    struct Case {
        const char* xml;
        const char* where;
    };
    for (const Case& c : {Case{"<root>\n  <c Name=\"Menu\">\n    <e Name=\"Play\">Play</c>\n</root>", "line 3, column"},
                          Case{"", "line 1, column 1"}, Case{"<!-- only a comment -->", "line 1, column"},
                          Case{"<root><c Name=\"x></c></root>", "line 1, column"}}) {
        LanguageFile::Table table;
        // Indexing creates an empty category, so the checks below can tell an untouched table from
        // one that was cleared or partly filled.
        table["Kept"];
        std::string error;
        EXPECT_FALSE(LanguageFile::Fill(c.xml, table, error)) << c.xml;
        // Finding the text at position 0 makes this a starts-with check; the column number itself
        // is left open.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
        // The 8 extra characters leave room for the column number, so a bare position without a
        // message is too short to pass.
        EXPECT_GT(error.size(), std::string(c.where).size() + 8) << "the parser's message follows: " << error;
        EXPECT_EQ(table.size(), 1u);
        EXPECT_TRUE(table.at("Kept").empty());
    }
}

}  // namespace
}  // namespace bf
