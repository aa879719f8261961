/*
 * Parses a language document into nested maps of category, entry and pages. Fill walks two levels
 * of named elements; the inner text of an entry it still lacks goes through InnerText, then
 * SplitPages, which hands each page to ConvertMarkers, and that passes the stretches between
 * brackets to AppendPiece. Pages are cut before brackets are removed, because the page marks are
 * themselves bracketed. No state is kept between calls: results go into the caller's table.
 */
#include "game/localization/LanguageFile.h"

#include <pugixml.hpp>

#include "engine/ui/Utf8.h"

#include <algorithm>

namespace bf {
namespace {

constexpr std::string_view kNewPage = "[new_page]";
constexpr std::string_view kVoice = "[voice ";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Text and CDATA of the element and everything below it, in document order. Walked without
// recursion: a hostile file may nest elements very deeply.
std::string InnerText(const pugi::xml_node& element) {
    std::string text;
    for (pugi::xml_node n = element.first_child(); n;) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) text += n.value();
        // Down first, then sideways; a node with neither child nor sibling climbs until an
        // ancestor has a next sibling.
        if (pugi::xml_node child = n.first_child()) {
            n = child;
            continue;
        }
        while (n != element && !n.next_sibling()) n = n.parent();
        // The climb ends at the starting element, or the walk would run on into that element's own
        // siblings.
        if (n == element) break;
        n = n.next_sibling();
    }
    return text;
}

void AppendPiece(std::string_view piece, std::string& out) {
    if (piece.size() >= 2 && piece[0] == 'u' && IsDigit(piece[1])) {
        unsigned long cp = 0;
        bool number = true;
        for (char c : piece) {
            if (c == 'u') continue;
            // Testing cp before it is multiplied keeps it small however many digits follow, so it
            // can't overflow.
            if (!IsDigit(c) || cp > 0x10FFFF) {
                number = false;
                break;
            }
            cp = cp * 10 + static_cast<unsigned long>(c - '0');
        }
        // Digits alone are not enough: "u0" parses, but 0 is refused, so "u0" is shown.
        if (number && LanguageFile::AppendCodePoint(cp, out)) return;
        out += piece;  // not a character after all: shown as written
        return;
    }
    if (piece == "br") {
        out += '\n';
        return;
    }
    // Pieces arrive without their brackets, so these two get them back.
    if (piece.starts_with("voice") || piece == "new_page") {
        out += '[';
        out += piece;
        out += ']';
        return;
    }
    out += piece;
}

void LineAndColumn(std::string_view text, ptrdiff_t offset, size_t& line, size_t& column) {
    const size_t end = std::min(text.size(), static_cast<size_t>(std::max<ptrdiff_t>(offset, 0)));
    line = 1;
    column = 1;
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

bool HasName(const pugi::xml_node& node, pugi::xml_attribute& name) {
    // Whitespace between elements is kept by the parse options and turns up as text nodes, which
    // are turned away here.
    if (node.type() != pugi::node_element) return false;
    name = node.attribute("Name");
    return static_cast<bool>(name);
}

}  // namespace

bool LanguageFile::AppendCodePoint(unsigned long cp, std::string& out) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    AppendUtf8(static_cast<char32_t>(cp), out);
    return true;
}

std::string LanguageFile::ConvertMarkers(std::string_view page) {
    std::string out;
    out.reserve(page.size());
    size_t start = 0;
    // One step past the end flushes the last piece: "a[br]b" gives "a", "br" and "b", hence two
    // lines.
    for (size_t i = 0; i <= page.size(); ++i) {
        if (i < page.size() && page[i] != '[' && page[i] != ']') continue;
        if (i > start) AppendPiece(page.substr(start, i - start), out);
        start = i + 1;
    }
    return out;
}

LanguageFile::Pages LanguageFile::SplitPages(std::string_view text) {
    Pages pages;
    std::string page;
    auto cut = [&] {
        if (!page.empty()) pages.push_back(ConvertMarkers(page));
        page.clear();
    };
    for (size_t i = 0; i < text.size();) {
        // Near the end substr returns a shorter view, which simply doesn't match. "Hi[voice
        // a]Yo&Bye" becomes "Hi", "[voice a]Yo" and "Bye".
        if (text.substr(i, kNewPage.size()) == kNewPage) {
            cut();
            i += kNewPage.size();
        } else if (text.substr(i, kVoice.size()) == kVoice) {
            cut();  // the mark opens the next page
            // Only the "[" is taken, so the next round no longer sees the mark and the loop moves
            // on.
            page += text[i++];
        } else if (text[i] == '&') {
            cut();
            ++i;
        } else {
            page += text[i++];
        }
    }
    cut();
    return pages;
}

bool LanguageFile::Fill(std::string_view xml, Table& table, std::string& error) {
    pugi::xml_document doc;
    // Whitespace-only text stays: it is part of an entry's inner text.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata;
    const pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size(), options, pugi::encoding_auto);
    if (!result) {
        size_t line = 0, column = 0;
        LineAndColumn(xml, result.offset, line, column);
        error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + result.description();
        return false;
    }
    pugi::xml_attribute name;
    for (pugi::xml_node categoryNode : doc.document_element().children()) {
        if (!HasName(categoryNode, name)) continue;
        auto category = table.find(std::string_view(name.value()));
        if (category == table.end()) category = table.emplace(name.value(), Category{}).first;
        for (pugi::xml_node entryNode : categoryNode.children()) {
            if (!HasName(entryNode, name)) continue;
            const std::string_view entryName = name.value();
            // Covers repeats within one document as well as entries from an earlier Fill, before
            // any text is gathered.
            if (category->second.find(entryName) != category->second.end()) continue;
            Pages pages = SplitPages(InnerText(entryNode));
            // An entry without pages is not recorded, so a later one of the same name can still
            // supply the text.
            if (!pages.empty()) category->second.emplace(std::string(entryName), std::move(pages));
        }
    }
    return true;
}

}  // namespace bf
