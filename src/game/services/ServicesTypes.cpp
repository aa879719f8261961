/*
 * Enters the services' types in the type registry under fixed names spelled like their classes.
 */
#include "engine/data/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/services/AdInitialize.h"
#include "game/services/AltAdsManager.h"
#include "game/services/GAManager.h"
#include "game/services/HouseAdPromotions.h"
#include "game/services/HousePromotion.h"
#include "game/services/RewAd.h"
#include "game/services/VersionChecker.h"

namespace bf {

void RegisterServicesTypes(TypeRegistry& r) {
    // A promotion is registered as a data asset; the rest are behaviours and go in as components.
    r.DataAsset<HousePromotion>("HousePromotion");
    r.Component<HouseAdPromotions>("HouseAdPromotions");
    r.Component<AdInitialize>("AdInitialize");
    r.Component<RewAd>("RewAd");
    r.Component<AltAdsManager>("AltAdsManager");
    r.Component<GAManager>("GAManager");
    r.Component<VersionChecker>("VersionChecker");
}

}  // namespace bf
