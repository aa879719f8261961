#include "game/services/AdInitialize.h"

#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Application.h"
#include "engine/platform/ads/AdNetworks.h"
#include "game/services/RewAd.h"

namespace bf {

void AdInitialize::OnStart() {
    if (Application::GetSystemLanguage() == SystemLanguage::Russian) return;
    // The completion may come after this scene is gone: it holds on to nothing of it.
    AdNetworks::Unit().Initialize([](const AdInitStatus&) {
        if (RewAd* ad = RewAd::instance.Get()) ad->Init();
    });
}

void AdInitialize::Describe(TypeBuilder<AdInitialize>&) {}

}  // namespace bf
