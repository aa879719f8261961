#pragma once
// Internal to the UI module: where the font files are. On the desktop fontconfig answers; in
// the browser a small table over the fonts bundled with the game does.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace bf {

struct FontFile {
    std::string path;
    int index = 0;  // face inside the file
};

class FontFinder {
public:
    FontFinder();
    ~FontFinder();
    FontFinder(const FontFinder&) = delete;
    FontFinder& operator=(const FontFinder&) = delete;

    // The file the pattern ("sans", "sans:lang=ko", "DejaVu Serif:bold") picks; none (and the
    // reason logged) when the pattern does not parse or nothing is installed.
    std::optional<FontFile> Match(std::string_view pattern);
    // The best file for a code point; the caller checks that it really has the glyph.
    std::optional<FontFile> Covering(char32_t cp);

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace bf
