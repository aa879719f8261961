/*
 * Asks fontconfig which installed font file suits a name pattern or a single character. Match and
 * Covering each build a pattern, pass it to BestMatch and destroy it afterwards, as BestMatch does
 * not take ownership. The configuration is loaded once in the constructor; if that fails, both
 * lookups answer with nothing.
 */
#include <fontconfig/fontconfig.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/FontFinder.h"

namespace bf {

struct FontFinder::State {
    FcConfig* config = nullptr;
};

namespace {

std::optional<FontFile> BestMatch(FcConfig* config, FcPattern* p, char32_t mustHave) {
    // FcFontMatch expects a pattern that has been through both substitutions: the configuration's
    // rules first, then defaults for whatever is still unset.
    FcConfigSubstitute(config, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result = FcResultNoMatch;
    std::optional<FontFile> found;
    if (FcPattern* match = FcFontMatch(config, p, &result)) {
        FcChar8* file = nullptr;
        FcCharSet* has = nullptr;
        int index = 0;
        // fontconfig always answers with its best font; for a character, only if it has it.
        const bool covers = mustHave == 0 || (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
                                              FcCharSetHasChar(has, mustHave));
        if (covers && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // The path belongs to the match, so it is copied into the FontFile before the match is
            // destroyed.
            found = FontFile{reinterpret_cast<const char*>(file), index};
        }
        FcPatternDestroy(match);
    }
    return found;
}

}  // namespace

FontFinder::FontFinder() : state(std::make_unique<State>()) {
    state->config = FcInitLoadConfigAndFonts();
    if (!state->config) LogError("text: fontconfig failed to load its configuration");
}

FontFinder::~FontFinder() {
    if (state->config) FcConfigDestroy(state->config);
}

std::optional<FontFile> FontFinder::Match(std::string_view pattern) {
    if (!state->config) return std::nullopt;
    // FcNameParse reads up to a terminating zero, which a string_view does not promise, hence the
    // copy.
    const std::string text(pattern);
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str()));
    if (!p) {
        LogError("text: '{}' is not a font pattern", text);
        return std::nullopt;
    }
    std::optional<FontFile> found = BestMatch(state->config, p, 0);
    FcPatternDestroy(p);
    return found;
}

std::optional<FontFile> FontFinder::Covering(char32_t cp) {
    if (!state->config) return std::nullopt;
    FcPattern* p = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, cp);
    FcPatternAddCharSet(p, FC_CHARSET, wanted);
    // The pattern holds its own reference to the set, so ours can be released before the match
    // runs.
    FcCharSetDestroy(wanted);
    std::optional<FontFile> found = BestMatch(state->config, p, cp);
    FcPatternDestroy(p);
    return found;
}

}  // namespace bf
