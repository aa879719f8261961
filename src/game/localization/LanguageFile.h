#pragma once
// The language file: an XML document whose element children with a "Name" attribute are
// categories, and whose categories' element children with a "Name" are entries. An entry's
// text is its whole inner text, cut into pages and with its inline markers converted:
//   pages    cut at "[new_page]" (dropped), before "[voice " (kept) and at "&" (dropped);
//            empty pages dropped
//   [br]     a line break
//   [u1057]  the character with that decimal code point ("u" letters ignored); a piece that is
//            no valid code point stays as written, without its brackets
//   [voice ...], [new_page]  kept with their brackets
//   [other]  loses its brackets; a lone "[" or "]" is dropped
// No scene code here: the fuzz target links this file alone.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace bf {

class LanguageFile {
public:
    using Pages = std::vector<std::string>;
    using Category = std::map<std::string, Pages, std::less<>>;
    using Table = std::map<std::string, Category, std::less<>>;

    // Parses the document and merges its categories into table: a category already in the
    // table gains the entries it lacks; an entry already present keeps its pages (the first of a
    // name wins). On malformed XML nothing is added and error says where and why
    // ("line 3, column 14: start-end tags mismatch").
    static bool Fill(std::string_view xml, Table& table, std::string& error);

    // The pages of one entry's inner text, markers converted; empty when every page is empty.
    static Pages SplitPages(std::string_view text);
    // One page with its bracketed markers converted.
    static std::string ConvertMarkers(std::string_view page);

    // Appends code point cp as UTF-8; false (nothing appended) for a surrogate, 0 or a value
    // above U+10FFFF.
    static bool AppendCodePoint(unsigned long cp, std::string& out);
};

}  // namespace bf
