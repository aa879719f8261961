#include "game/services/HouseAdPromotions.h"

#include <memory>

#include "engine/data/TypeRegistry.h"
#include "engine/platform/ads/SponsoredCard.h"
#include "game/services/HousePromotion.h"

namespace bf {

void HouseAdPromotions::OnCreate() {
    std::vector<const HousePromotion*> list;
    for (const HousePromotion* p : promotions)
        if (p) list.push_back(p);
    if (list.empty()) return;
    // Data assets outlive every scene: the source keeps working after this object is gone.
    auto next = std::make_shared<std::size_t>(0);
    SponsoredCard::SetContentSource([list, next] { return list[(*next)++ % list.size()]->Content(); });
}

void HouseAdPromotions::Describe(TypeBuilder<HouseAdPromotions>& t) { t.Field("promotions", &HouseAdPromotions::promotions); }

}  // namespace bf
