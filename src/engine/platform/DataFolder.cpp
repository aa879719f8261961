/*
 * Settles on one folder for the game's files and remembers it for the whole process in an optional
 * path behind a mutex. Path() fills that path from DefaultPath() on first use and Set() replaces
 * it, so after an early Set() Path() neither works out nor creates the default.
 */
#include "engine/platform/DataFolder.h"

#include "engine/core/Log.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>

namespace bf {
namespace {

std::mutex& FolderMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<std::filesystem::path>& Current() {
    static std::optional<std::filesystem::path> current;
    return current;
}

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

bool MakeFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Looks at what is there now, because create_directories also returns false for a folder that
    // already existed. A plain file at that path leaves ec clear, hence the fallback text below.
    if (std::filesystem::is_directory(folder, ec)) return true;
    LogError("cannot create the data folder {}: {}", folder.string(),
             ec ? ec.message() : std::string("a file of that name is in the way"));
    return false;
}

}  // namespace

std::filesystem::path DataFolder::DefaultPath() {
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        std::filesystem::path base(xdg);
        if (base.is_absolute()) return base / "bowfront";
    }
    std::filesystem::path home = HomeFolder();
    if (!home.empty()) return home / ".local" / "share" / "bowfront";
    std::error_code ec;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    return (ec ? std::filesystem::path("/tmp") : temp) / "bowfront";
}

std::filesystem::path DataFolder::Path() {
    std::lock_guard lock(FolderMutex());
    if (!Current()) {
        Current() = DefaultPath();
        MakeFolder(*Current());
    }
    return *Current();
}

bool DataFolder::Set(const std::filesystem::path& folder) {
    if (folder.empty()) {
        LogError("the data folder cannot be an empty path");
        return false;
    }
    std::error_code ec;
    // Made absolute so that a later change of the working directory does not move the data folder.
    std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    if (ec) absolute = folder;
    // Comes before Current() changes, so a failure keeps the old folder.
    if (!MakeFolder(absolute)) return false;
    std::lock_guard lock(FolderMutex());
    Current() = absolute.lexically_normal();
    return true;
}

}  // namespace bf
