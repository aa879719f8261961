#pragma once
// One sponsored card of the game's own house ads: a headline and a line from the language
// file's "Ads" category and up to three items shown with their names.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/platform/ads/SponsoredCard.h"

namespace bf {

class Item;
template <class T>
class TypeBuilder;

class HousePromotion {
public:
    std::string titleEntry;    // "Ads" entry of the headline
    std::string taglineEntry;  // "Ads" entry of the line under it
    std::vector<const Item*> items;
    Color accent{0.92f, 0.55f, 0.18f, 1};

    // The card's content in the current language.
    SponsoredCardContent Content() const;

    static void Describe(TypeBuilder<HousePromotion>& t);
};

}  // namespace bf
