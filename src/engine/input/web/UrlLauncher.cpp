// In the browser a link opens in a new tab; the page is never navigated away from the game.
#include "engine/input/UrlLauncher.h"

#include <emscripten.h>

#include "engine/core/Log.h"

namespace bf {

bool LaunchUrl(const std::string& url) {
    const int opened = EM_ASM_INT(
        {
            const w = window.open(UTF8ToString($0), "_blank", "noopener");
            return w === null ? 0 : 1;
        },
        url.c_str());
    // With "noopener" browsers return null even when the tab opened, so only log it.
    if (!opened) LogInfo("OpenURL: handed the address to the browser");
    return true;
}

}  // namespace bf
