// libFuzzer target for the language-file loader: any bytes, as a language file and as an
// entry's text, must load or be refused without a crash, a hang or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/localization/LanguageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    bf::LanguageFile::Table table;
    std::string error;
    const bool loaded = bf::LanguageFile::Fill(text, table, error);
    if (loaded != error.empty()) std::abort();
    // A second pass merges into the same categories and must change nothing: first entries win.
    if (loaded) {
        const bf::LanguageFile::Table first = table;
        if (!bf::LanguageFile::Fill(text, table, error) || table != first) std::abort();
        for (const auto& [categoryName, category] : table)
            for (const auto& [entryName, pages] : category)
                if (pages.empty()) std::abort();  // an entry without pages is never stored
    }

    for (const std::string& page : bf::LanguageFile::SplitPages(text))
        if (page.size() > text.size() * 4 + 2) std::abort();  // markers never grow text beyond a code point each
    return 0;
}
