/*
 * Counts and logs reading errors under the place they occurred, which Path() builds from the keys
 * and indices that the open Scopes have pushed.
 */
#include "engine/data/ReadContext.h"

#include "engine/core/Log.h"

namespace bf {

void ReadContext::Error(std::string_view message) {
    ++errorCount;
    if (quiet) return;
    if (path.empty()) LogError("{}: {}", file, message);
    else LogError("{}: {}: {}", file, Path(), message);
}

std::string ReadContext::Path() const {
    std::string out;
    for (const std::string& part : path) {
        out += '/';
        // JSON pointer escapes.
        for (char c : part) {
            // The key "a/b" becomes "a~1b", so its slash is not taken for another level.
            if (c == '~') out += "~0";
            else if (c == '/') out += "~1";
            else out += c;
        }
    }
    return out;
}

SceneObject* ReadContext::FindId(std::string_view) const { return nullptr; }

}  // namespace bf
