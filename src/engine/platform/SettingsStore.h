#pragma once
// The game's one persistent store of int, float and string values, kept in settings.db in the
// data folder.
//
// Writes are visible to reads at once and go into a pending transaction; Save() commits it.
// A committed Save survives the game being killed at any moment; writes made since the last
// Save may be lost by a crash, and are saved by a clean Close(). Progress is never thrown away:
// - only a file that SQLite finds is no database or corrupt (or that holds another program's
//   tables) is moved aside (<file>.corrupt-<time>) and a fresh store started;
// - a file we may not write, or that another instance holds locked past the busy timeout, is
//   left exactly as it is, and the session plays on an in-memory copy of what it holds;
// - when no file can be used at all the store lives in memory for this session.
// Each of these is logged once and told to the player through StatusMessage(). Nothing here
// throws; errors are logged (keys only, never values).
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bf {

// One stored key and its value, of the type it was written as.
struct StoredSetting {
    std::string key;
    std::variant<int, float, std::string> value;
    bool operator==(const StoredSetting&) const = default;
};

class SettingsStore {
public:
    static constexpr const char* FileName = "settings.db";
    // How long a write waits for a lock another connection holds, before giving up.
    static constexpr int DefaultBusyTimeoutMs = 3000;

    enum class Status {
        Closed,
        InFile,      // all is well: progress is saved
        SetAside,    // a damaged file was set aside; a fresh store is saved in its place
        ReadOnly,    // the file cannot be written (or read); progress is not saved
        Locked,      // another instance holds the file; progress is not saved
        MemoryOnly   // no file can be had; progress is not saved
    };

    // Opens the store at `file` (closing the one open before). True when the store is kept in
    // that file; false when it fell back to memory.
    static bool Open(const std::filesystem::path& file);
    // Opens DataFolder::Path() / FileName.
    static bool Open();
    // Saves pending writes and closes the store.
    static void Close();
    static bool IsOpen();
    // True when the open store lives in memory only (its file could not be used).
    static bool IsInMemory();
    static Status GetStatus();
    // What the player should be told about the store, in one sentence; empty when all is well.
    // Set by Open, kept until Close: the menu shows it.
    static std::string StatusMessage();
    // For this and later Opens (tests use short ones).
    static void SetBusyTimeout(int milliseconds);

    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    // A missing key, or one holding a value of another type, reads as `def`.
    static int GetInt(std::string_view key, int def = 0);
    static float GetFloat(std::string_view key, float def = 0);
    static std::string GetString(std::string_view key, std::string_view def = "");

    // What a key holds, as the reads see it: Damaged when its row is of no type a read accepts.
    enum class Kind { None, Int, Float, String, Damaged };
    static Kind KindOf(std::string_view key);
    // Every key in the store, in order.
    static std::vector<std::string> Keys();

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Commits the writes made since the last Save. False when they could not be written.
    static bool Save();

    // Every key and its value, in key order (pending writes included).
    static std::vector<StoredSetting> All();
    // Saves what is pending, then replaces the whole store by `values` in one transaction:
    // either all of it is committed or nothing changes. False (logged) when it was not.
    static bool ReplaceAll(const std::vector<StoredSetting>& values);
};

}  // namespace bf
