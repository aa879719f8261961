#include "app/web/BrowserLoop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>

namespace bf {
namespace {

BrowserLoop* Current() {
    static BrowserLoop* loop = new BrowserLoop;
    return loop;
}

void Frame(void*) {
    BrowserLoop& loop = *Current();
    if (!loop.state) return;
    if (loop.step(loop.state)) return;
    emscripten_cancel_main_loop();
    void* state = loop.state;
    loop.state = nullptr;
    loop.finish(state);
    EM_ASM({ if (Module.bfStopped) Module.bfStopped(); });
}

// A hidden page is the web's only dependable "quit": the game pauses and saves.
EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    BrowserLoop& loop = *Current();
    if (loop.state && loop.hidden) loop.hidden(loop.state, e->hidden != 0);
    return EM_FALSE;
}

}  // namespace

void RunInBrowser(const BrowserLoop& loop) {
    *Current() = loop;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &VisibilityChanged);
    EM_ASM({ if (Module.bfStarted) Module.bfStarted(); });
    emscripten_set_main_loop_arg(&Frame, nullptr, 0, 1);
    std::abort();  // not reached: the loop above unwinds the stack and never returns
}

}  // namespace bf
