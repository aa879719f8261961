// The browser's data folder is in memory, mounted over IndexedDB by the page before the game
// starts. A copy to IndexedDB that is asked for while one runs is done again when it ends, so
// the last save always reaches it.
#include <emscripten.h>

#include "engine/platform/DataFolder.h"

namespace bf {

void DataFolder::Persist() {
    EM_ASM({
        const m = Module;
        if (m.bfSyncing) {
            m.bfSyncAgain = true;
            return;
        }
        const run = () => {
            m.bfSyncing = true;
            FS.syncfs(false, (err) => {
                m.bfSyncing = false;
                if (err) console.warn("bowfront: saving to IndexedDB failed: " + err);
                else m.bfSaves = (m.bfSaves || 0) + 1;
                if (m.bfSyncAgain) {
                    m.bfSyncAgain = false;
                    run();
                }
            });
        };
        run();
    });
}

}  // namespace bf
