/*
 * Builds a card's content from localised texts and the promotion's items. Texts are looked up on
 * every call rather than stored, so each card gets what LangAdapter returns at that moment.
 */
#include "game/services/HousePromotion.h"

#include "engine/data/TypeRegistry.h"
#include "game/localization/LangAdapter.h"
#include "game/missions/Item.h"

namespace bf {
namespace {

// A missing entry gives an empty text instead of an error.
std::string Ads(const std::string& entry) { return LangAdapter::FindEntry("Ads", entry).value_or(""); }

// An item's name: its description up to the first full stop.
std::string ItemName(const Item& item) {
    const std::string text = LangAdapter::FindEntry(item.descCategoryName, item.descEntryName).value_or("");
    // "Long bow. Shoots far." gives "Long bow"; without a full stop, find returns npos and the
    // whole text is kept.
    return text.substr(0, text.find('.'));
}

}  // namespace

SponsoredCardContent HousePromotion::Content() const {
    SponsoredCardContent c;
    c.badge = Ads("Sponsored");
    c.title = Ads(titleEntry);
    c.tagline = Ads(taglineEntry);
    // The {} is left in the text as a placeholder; nothing here fills it.
    c.countdown = Ads("RewardIn_start") + "{}" + Ads("RewardIn_end");
    c.earned = Ads("RewardEarned");
    c.accent = accent;
    for (const Item* item : items)
        if (item) c.tiles.push_back({item->UnlockImage, ItemName(*item)});
    return c;
}

void HousePromotion::Describe(TypeBuilder<HousePromotion>& t) {
    t.Field("titleEntry", &HousePromotion::titleEntry)
        .Field("taglineEntry", &HousePromotion::taglineEntry)
        .Field("items", &HousePromotion::items)
        .Field("accent", &HousePromotion::accent);
}

}  // namespace bf
