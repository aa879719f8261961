#pragma once
// The folder that holds the player's progress, the log and the analytics file:
// $XDG_DATA_HOME/bowfront/ (~/.local/share/bowfront/ by default), or the one given by --data-dir.
#include <filesystem>

namespace bf {

class DataFolder {
public:
    // The current data folder, created on first use.
    static std::filesystem::path Path();
    // Uses `folder` from now on and creates it. False (and the folder unchanged) when it cannot
    // be created or is not a folder.
    static bool Set(const std::filesystem::path& folder);
    // Where the data folder is when nobody chose one, from the environment.
    static std::filesystem::path DefaultPath();
    // Writes what changed in the folder through to lasting storage: nothing to do on the
    // desktop; in the browser the folder lives in memory and is copied to IndexedDB.
    static void Persist();
};

}  // namespace bf
