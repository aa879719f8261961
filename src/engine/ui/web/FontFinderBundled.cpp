// The browser has no font lookup of its own for us: the game ships DejaVu Sans (Latin,
// Cyrillic) and Nanum Gothic (Hangul), cut to the characters its languages use, in /fonts.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/ui/FontFinder.h"

namespace bf {

// Holds the one folder in which both lookups search.
struct FontFinder::State {
    std::filesystem::path folder;
};

namespace {

constexpr const char* kSans = "DejaVuSans.ttf";
constexpr const char* kSansBold = "DejaVuSans-Bold.ttf";
constexpr const char* kHangul = "NanumGothic.ttf";

std::string Lower(std::string_view s) {
    std::string out(s);
    // Taking unsigned char matters, since tolower is undefined for negative values.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

bool IsHangul(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F) || (cp >= 0xA960 && cp <= 0xA97F) ||
           (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xD7B0 && cp <= 0xD7FF);
}

}  // namespace

// BF_FONTS replaces the default folder; an empty value counts as unset.
FontFinder::FontFinder() : state(std::make_unique<State>()) {
    const char* env = std::getenv("BF_FONTS");
    state->folder = env && *env ? env : "/fonts";
}

FontFinder::~FontFinder() = default;

// Hangul is tested before bold, so "nanum:bold" gives the Hangul font, not the bold sans.
std::optional<FontFile> FontFinder::Match(std::string_view pattern) {
    const std::string p = Lower(pattern);
    const char* file = kSans;
    if (p.find("lang=ko") != std::string::npos || p.find("nanum") != std::string::npos) file = kHangul;
    else if (p.find("bold") != std::string::npos) file = kSansBold;
    std::error_code ec;
    std::filesystem::path path = state->folder / file;
    // A missing Hangul or bold file falls back to the regular sans; without that too, there is no
    // match. The error code keeps these checks from throwing.
    if (!std::filesystem::is_regular_file(path, ec)) path = state->folder / kSans;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    return FontFile{path.string(), 0};
}

// Chooses by character range alone, without opening the font. Unlike Match, it does not fall back
// to the sans when the Hangul file is missing.
std::optional<FontFile> FontFinder::Covering(char32_t cp) {
    const std::filesystem::path path = state->folder / (IsHangul(cp) ? kHangul : kSans);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    return FontFile{path.string(), 0};
}

}  // namespace bf
