/*
 * Puts a scene change behind the curtain, handing the load to Close as its callback so that it
 * follows the covering.
 */
#include "game/ui/CurtainLoader.h"

#include "engine/core/SceneManager.h"
#include "engine/data/TypeRegistry.h"
#include "game/ui/Curtain.h"

namespace bf {

void CurtainLoader::LoadScene(std::string sceneName) {
    Curtain* curtain = Curtain::Instance.Get();
    // Close drops a repeated request with its callback, so the load would never come.
    if (!curtain || !curtain->Opened()) {
        SceneManager::LoadScene(sceneName);
        return;
    }
    curtain->Close(Curtain::DefaultTime, [sceneName] { SceneManager::LoadScene(sceneName); });
}

void CurtainLoader::Describe(TypeBuilder<CurtainLoader>& t) { t.Method("LoadScene", &CurtainLoader::LoadScene); }

}  // namespace bf
