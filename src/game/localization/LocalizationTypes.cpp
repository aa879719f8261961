/*
 * Ties the language enum and the two localization components to string names in the type registry.
 */
#include "engine/data/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/localization/LangAdapter.h"
#include "game/localization/PreloadText.h"

namespace bf {

void RegisterLocalizationTypes(TypeRegistry& r) {
    // The strings are independent of the enumerators' spelling in code; a further language needs
    // its own pair here.
    r.Enum<LangAdapter::Language>("LangAdapter.Language", {{"English", LangAdapter::Language::English},
                                                          {"Russian", LangAdapter::Language::Russian},
                                                          {"Korean", LangAdapter::Language::Korean},
                                                          {"Spanish", LangAdapter::Language::Spanish}});
    r.Component<LangAdapter>("LangAdapter");
    r.Component<PreloadText>("PreloadText");
}

}  // namespace bf
