/*
 * Keeps typed settings in one SQLite table behind a process-wide State, whose mutex the public
 * calls take directly or through the helpers. The first write begins a transaction that stays open
 * until a save or the closing of the store commits it; reads use the same connection and so see
 * unsaved writes. Open tries the file, sets a damaged one aside and tries once more, and otherwise
 * falls back to a store in memory. Require and the helpers ending in Locked expect the mutex to be
 * held already, since locking it again would deadlock.
 */
#include "engine/platform/SettingsStore.h"

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

namespace bf {
namespace {

// What a value was written as. A read of another type gives its default.
enum class ValueType : int { Int = 1, Float = 2, String = 3 };

// STRICT makes SQLite enforce the column types, while ANY keeps a value as it was bound, so the
// string "12" stays text. CheckShape compares files with exactly this table: change both together,
// and note that files with the old shape would then count as damaged.
constexpr const char* CreateTableSql =
    "CREATE TABLE settings (key TEXT PRIMARY KEY, type INTEGER, value ANY) STRICT";

// Statements are reset when the call is done with them, also when it throws.
struct ResetOnExit {
    SQLite::Statement& statement;
    // tryReset reports errors by its return value; a throw from here during unwinding would end
    // the program.
    ~ResetOnExit() { statement.tryReset(); }
};

// Steps a statement whose rows, if any, are not needed.
void Run(SQLite::Database& db, const char* sql) {
    SQLite::Statement statement(db, sql);
    while (statement.executeStep()) {
    }
}

// An open database with its prepared statements. The settings table must exist before this is
// built, because preparing a statement on a missing table throws.
struct Store {
    Store(SQLite::Database&& database, std::filesystem::path path, bool memory)
        : db(std::move(database)),
          file(std::move(path)),
          inMemory(memory),
          upsert(db,
                 "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
                 "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"),
          select(db, "SELECT type, value FROM settings WHERE key = ?1"),
          remove(db, "DELETE FROM settings WHERE key = ?1"),
          removeAll(db, "DELETE FROM settings"),
          begin(db, "BEGIN"),
          commit(db, "COMMIT") {
        keyBuffer.reserve(128);
        textBuffer.reserve(256);
    }

    // A store dropped without Close (the process ending) still keeps its writes.
    ~Store() {
        // Runs before the members are destroyed, so commit and db are still usable. It does not
        // throw; if the commit fails, SQLite rolls the transaction back when the connection
        // closes.
        if (Pending()) commit.tryExecuteStep();
    }

    // SQLite leaves autocommit mode at BEGIN and returns to it after COMMIT or ROLLBACK, also when
    // an error makes it roll back by itself. Asking it is more reliable than a flag kept here,
    // which would miss that last case.
    bool Pending() const { return sqlite3_get_autocommit(db.getHandle()) == 0; }

    // Every change goes through here first, so that a burst of writes costs one commit. SQLite
    // does not nest transactions: a second BEGIN would be an error, hence the early return.
    void BeginPending() {
        if (Pending()) return;
        ResetOnExit reset{begin};
        begin.exec();
    }

    // The key is copied into a kept buffer so that binding it allocates nothing in steady state.
    void BindKey(SQLite::Statement& statement, std::string_view key) {
        keyBuffer.assign(key);
        // SQLite keeps a pointer to keyBuffer, which therefore must not change until the statement
        // has run. The statements can share the buffer because the mutex lets one call work at a
        // time and each call binds its key anew.
        statement.bindNoCopy(1, keyBuffer);
    }

    // Members are built in this order and destroyed in reverse. db has to come before the
    // statements: they are prepared on it and must be finalised before it closes.
    SQLite::Database db;
    std::filesystem::path file;
    bool inMemory;
    SQLite::Statement upsert, select, remove, removeAll, begin, commit;
    std::string keyBuffer, textBuffer;
};

// What the static calls share, all of it guarded by mutex. store is null while closed, and also
// after an Open whose in-memory fallback failed; status then still tells why the file could not be
// used.
struct State {
    std::mutex mutex;
    std::unique_ptr<Store> store;
    bool warnedClosed = false;
    SettingsStore::Status status = SettingsStore::Status::Closed;
    std::string statusMessage;
    int busyTimeoutMs = SettingsStore::DefaultBusyTimeoutMs;
};

// Destroyed at program exit, which destroys an open store and so commits what is still pending.
State& Global() {
    static State state;
    return state;
}

// The open store, or null with one logged error per closed spell.
Store* Require(std::string_view action, std::string_view key) {
    // The pointer returned here is good only while the caller holds the mutex, since Close and
    // Open destroy the store.
    State& s = Global();
    if (s.store) return s.store.get();
    if (!s.warnedClosed) {
        LogError("the settings store is not open: {} '{}' and what follows is ignored", action, key);
        s.warnedClosed = true;
    }
    return nullptr;
}

// Why a file could not be used, and what that means for it.
enum class FailureKind {
    Damaged,  // not a database, corrupt, or another program's data: set aside
    Denied,   // we may not write (or read) it: kept, played on a copy
    Locked,   // another connection holds it past the busy timeout: kept, played on a copy
    Other     // no file can be had here (a folder in its place, a full disk): kept
};

struct OpenFailure {
    std::string reason;
    // Other by default, so that a failure of unknown cause leaves the file in place instead of
    // having it moved aside.
    FailureKind kind = FailureKind::Other;
};

// With the rights the game runs with (effective ids), not the user's.
bool AccessDenied(const std::filesystem::path& file) {
    // Only errors about rights count as denial; a file that has vanished gives ENOENT and false.
    // errno is read directly after the failed call, before anything can overwrite it.
    return faccessat(AT_FDCWD, file.c_str(), R_OK | W_OK, AT_EACCESS) != 0 &&
           (errno == EACCES || errno == EPERM || errno == EROFS);
}

// Our table exactly as we create it: a loose or reshaped table is another program's data.
std::optional<OpenFailure> CheckShape(SQLite::Database& db) {
    // For each column its name, declared type and place in the primary key, where 0 means it is
    // not part of it.
    const char* expected[3][3] = {{"key", "TEXT", "1"}, {"type", "INTEGER", "0"}, {"value", "ANY", "0"}};
    int count = 0;
    bool same = true;
    SQLite::Statement columns(db, "SELECT name, type, pk FROM pragma_table_info('settings') ORDER BY cid");
    while (columns.executeStep()) {
        // Further columns are counted but not compared, which would read past the end of expected.
        // A fourth column makes count 4 and fails the test below.
        if (count < 3)
            for (int i = 0; i < 3; ++i) same = same && columns.getColumn(i).getString() == expected[count][i];
        ++count;
    }
    SQLite::Statement strict(db, "SELECT strict FROM pragma_table_list WHERE schema = 'main' AND name = 'settings'");
    same = same && count == 3 && strict.executeStep() && strict.getColumn(0).getInt() == 1;
    if (!same) return OpenFailure{"its settings table has another shape", FailureKind::Damaged};
    return std::nullopt;
}

// Checks that the file holds our table and nothing else. Only reads, so that a file moved aside
// or kept keeps its bytes. hasTable: whether the table is there already.
std::optional<OpenFailure> CheckContents(SQLite::Database& db, bool& hasTable) {
    {
        // The first read: a file that is no database fails here.
        SQLite::Statement check(db, "PRAGMA quick_check");
        // A sound database answers with the single row "ok"; otherwise the rows describe problems,
        // and the first is enough for the message.
        std::string verdict = check.executeStep() ? check.getColumn(0).getString() : "no answer";
        if (verdict != "ok") return OpenFailure{"integrity check failed: " + verdict, FailureKind::Damaged};
    }
    hasTable = false;
    {
        SQLite::Statement objects(db, "SELECT type, name FROM sqlite_schema");
        while (objects.executeStep()) {
            std::string type = objects.getColumn(0).getString();
            std::string name = objects.getColumn(1).getString();
            // The index let through below is the one SQLite creates itself for the TEXT primary
            // key. Any other table, index, view or trigger marks the file as foreign. A new, empty
            // database has no objects and passes with hasTable false.
            if (type == "table" && name == "settings") {
                hasTable = true;
            } else if (!(type == "index" && name == "sqlite_autoindex_settings_1")) {
                return OpenFailure{fmt::format("it holds the {} '{}', not the settings table", type, name),
                                   FailureKind::Damaged};
            }
        }
    }
    if (hasTable) return CheckShape(db);
    return std::nullopt;
}

// Checks the file, sets the journal up and makes sure we can write: a lock held by another
// connection past the busy timeout fails here rather than at the first save.
std::optional<OpenFailure> Prepare(SQLite::Database& db) {
    bool hasTable = false;
    if (std::optional<OpenFailure> failure = CheckContents(db, hasTable)) return failure;
    Run(db, "PRAGMA journal_mode = WAL");
    // In WAL mode this syncs at checkpoints instead of at every commit. A power cut can then lose
    // the latest commits, but does not corrupt the database.
    Run(db, "PRAGMA synchronous = NORMAL");
    // IMMEDIATE asks for the write lock at once, even when the table exists and nothing is
    // written. A plain BEGIN would put that off until the first write and so would not notice
    // another writer.
    Run(db, "BEGIN IMMEDIATE");
    if (!hasTable) Run(db, CreateTableSql);
    Run(db, "COMMIT");
    return std::nullopt;
}

// Either store is set, or failure says why there is none; failure has no meaning next to a store.
struct Attempt {
    std::unique_ptr<Store> store;
    OpenFailure failure;
};

FailureKind KindOf(int code, bool denied) {
    // The low byte is the primary result code, so extended codes are sorted with their family:
    // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return FailureKind::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return FailureKind::Locked;
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        // SQLite also gives these codes for causes other than rights, such as a missing parent
        // folder. The access check made before opening decides whether it really was denial.
        case SQLITE_AUTH: return denied ? FailureKind::Denied : FailureKind::Other;
        default: return FailureKind::Other;
    }
}

// Opens or creates the file and gives back a store that is ready for use, or a failure sorted by
// what may be done with the file. It moves nothing itself; that is left to Open.
Attempt TryOpen(const std::filesystem::path& file, int busyTimeoutMs) {
    Attempt attempt;
    std::error_code ec;
    bool exists = std::filesystem::exists(file, ec);
    if (exists && !std::filesystem::is_regular_file(file, ec)) {
        attempt.failure = {"it is not a regular file", FailureKind::Other};
        return attempt;
    }
    // Asked before the open, which may create the file, and kept outside the try block because the
    // handler needs it.
    const bool denied = exists && AccessDenied(file);
    try {
        // db is local until the Store takes it over, so each early return or exception closes the
        // connection. Open relies on that when it renames the file afterwards.
        SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.setBusyTimeout(busyTimeoutMs);
        // Asked to open a file it may not write, SQLite can quietly give a read-only connection
        // instead of an error. Without this test that would surface only later, as a failed write.
        if (sqlite3_db_readonly(db.getHandle(), "main") == 1) {
            attempt.failure = {"the file is read-only", FailureKind::Denied};
            return attempt;
        }
        if (std::optional<OpenFailure> failure = Prepare(db)) {
            attempt.failure = *failure;
            return attempt;
        }
        attempt.store = std::make_unique<Store>(std::move(db), file, false);
    } catch (const SQLite::Exception& e) {
        attempt.failure.reason = e.what();
        attempt.failure.kind = KindOf(e.getErrorCode(), denied);
        // Damage can only be told of a file that is there and that we may read.
        if (attempt.failure.kind == FailureKind::Damaged && (!exists || denied)) attempt.failure.kind = FailureKind::Other;
    } catch (const std::exception& e) {
        attempt.failure.reason = e.what();
    }
    return attempt;
}

// Copies a kept file's settings into db, without waiting for locks and without writing to the
// file. False when they cannot be read (or are not our table).
bool CopyInto(SQLite::Database& db, const std::filesystem::path& file) {
    try {
        // No busy timeout is set on this connection, so a lock makes it fail at once; TryOpen has
        // already done the waiting.
        SQLite::Database source(file, SQLite::OPEN_READONLY);
        bool hasTable = false;
        // CheckContents returns a failure when it finds one, so a value here means the file is
        // unusable. Without a table there is nothing to copy.
        if (CheckContents(source, hasTable) || !hasTable) return false;
        sqlite3_backup* backup = sqlite3_backup_init(db.getHandle(), "main", source.getHandle(), "main");
        if (!backup) return false;
        // -1 copies all pages in one step, and success is SQLITE_DONE rather than SQLITE_OK. The
        // result is tested only after sqlite3_backup_finish, which has to run in either case to
        // release the backup.
        const int stepped = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (stepped != SQLITE_DONE) return false;
        bool copied = false;
        // The copy is checked again because another connection may change the file between the
        // first check and the backup.
        return !CheckContents(db, copied) && copied;
    } catch (const std::exception&) {
        return false;
    }
}

// A store for this session only: a copy of `copyOf`'s settings when it is given and can be read,
// else empty. copied tells which.
std::unique_ptr<Store> OpenInMemory(const std::filesystem::path& copyOf, bool& copied) {
    copied = false;
    try {
        SQLite::Database db(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        if (!copyOf.empty()) copied = CopyInto(db, copyOf);
        if (!copied) {
            // A copy that was refused only by its final check has left its table behind, and
            // CREATE TABLE would fail on it.
            Run(db, "DROP TABLE IF EXISTS settings");
            Run(db, CreateTableSql);
        }
        return std::make_unique<Store>(std::move(db), std::filesystem::path(), true);
    } catch (const std::exception& e) {
        LogError("cannot start an in-memory settings store: {}", e.what());
        return nullptr;
    }
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path out = file;
    // Appends to the name itself, where /= would add a path component: a.db with "-wal" becomes
    // a.db-wal.
    out += std::string(suffix);
    return out;
}

// Renames a bad file to <file>.corrupt-<UTC time>, with its journals: they belong to the old
// file and must never be replayed into the fresh one.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::error_code& ec) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::filesystem::path aside = WithSuffix(file, std::string(".corrupt-") + stamp);
    // Two moves within the same second share a stamp. The second then gets "-2" and so on, because
    // rename would silently replace the file set aside earlier.
    for (int n = 2; std::filesystem::exists(aside, ec); ++n)
        aside = WithSuffix(file, fmt::format(".corrupt-{}-{}", stamp, n));
    std::filesystem::rename(file, aside, ec);
    // The main file goes first: if it cannot be moved, its journals are still untouched and go on
    // matching it.
    if (ec) return std::nullopt;
    std::error_code ignored;
    // The journals take the new base name, because SQLite finds them by the database's name.
    // Changes that sit only in the WAL thus stay with the file set aside.
    for (const char* journal : {"-wal", "-journal"})
        if (std::filesystem::exists(WithSuffix(file, journal), ignored))
            std::filesystem::rename(WithSuffix(file, journal), WithSuffix(aside, journal), ignored);
    // The -shm file is only an index into the WAL, which SQLite rebuilds when needed, so it is
    // dropped instead of moved.
    std::filesystem::remove(WithSuffix(file, "-shm"), ignored);
    return aside;
}

bool SaveLocked() {
    Store* store = Require("saving", "");
    if (!store) return false;
    // With no transaction open there is nothing to commit, which counts as saved.
    if (!store->Pending()) return true;
    try {
        ResetOnExit reset{store->commit};
        store->commit.exec();
        // Only after the commit, so that what goes to lasting storage includes the changes just
        // saved.
        DataFolder::Persist();
        return true;
    } catch (const std::exception& e) {
        LogError("cannot save the settings store {}: {}", store->file.string(), e.what());
        // A failed COMMIT can leave the transaction open, for instance when the database is busy,
        // and a later save can then try again. The writes are gone only if SQLite has rolled it
        // back.
        if (!store->Pending()) LogError("the settings written since the last save were lost");
        return false;
    }
}

void CloseLocked() {
    State& s = Global();
    // Tested here instead of through Require, because closing a store that is not open is no error
    // and should log nothing.
    if (!s.store) return;
    // The result is not needed, since the store goes either way. If the commit failed and left the
    // transaction open, the destructor of Store tries once more.
    SaveLocked();
    s.store.reset();
}

// The common part of the three setters: bindValue has only to bind parameter 3 of upsert. The
// change waits in the open transaction for the next save, and errors are logged here and do not
// reach the caller.
template <class BindValue>
void Write(std::string_view key, ValueType type, BindValue bindValue) {
    std::lock_guard lock(Global().mutex);
    Store* store = Require("writing", key);
    if (!store) return;
    try {
        store->BeginPending();
        ResetOnExit reset{store->upsert};
        store->BindKey(store->upsert, key);
        store->upsert.bind(2, static_cast<int>(type));
        bindValue(*store);
        store->upsert.exec();
    } catch (const std::exception& e) {
        LogError("cannot write the setting '{}': {}", key, e.what());
    }
}

// Looks `key` up: `found(row)` gives the answer when it is there, `missing` otherwise.
template <class T, class Found>
T Lookup(std::string_view key, T missing, Found found) {
    std::lock_guard lock(Global().mutex);
    Store* store = Require("reading", key);
    if (!store) return missing;
    try {
        // Ends the row when the function returns. found must therefore hand back a value of its
        // own, not a view into the row, whose memory is no longer valid after the reset.
        ResetOnExit reset{store->select};
        store->BindKey(store->select, key);
        if (!store->select.executeStep()) return missing;
        return found(store->select, std::move(missing));
    } catch (const std::exception& e) {
        LogError("cannot read the setting '{}': {}", key, e.what());
        return missing;
    }
}

// The value of `key` when it was written as `type`: `read(column)` converts it.
template <class T, class Reader>
T ReadValue(std::string_view key, ValueType type, T def, Reader read) {
    // A value of another type ends in the same default as a missing key. After SetInt("a", 3),
    // GetFloat("a", 1.5f) finds type 1 where it wants 2 and returns 1.5.
    return Lookup(key, std::move(def), [&](SQLite::Statement& row, T fallback) {
        if (row.getColumn(0).getInt() != static_cast<int>(type)) return fallback;
        return read(row.getColumn(1), std::move(fallback));
    });
}

// change runs the actual statement. Like a write, a deletion is seen by reads at once but reaches
// the file only with the next save.
template <class Change>
void Delete(std::string_view key, Change change) {
    std::lock_guard lock(Global().mutex);
    Store* store = Require("deleting", key);
    if (!store) return;
    try {
        store->BeginPending();
        change(*store);
    } catch (const std::exception& e) {
        LogError("cannot delete the setting '{}': {}", key, e.what());
    }
}

}  // namespace

bool SettingsStore::Open(const std::filesystem::path& file) {
    State& s = Global();
    std::lock_guard lock(s.mutex);
    // Saves and closes the store in use first. Its open transaction could otherwise hold the write
    // lock against us when the same file is opened again.
    CloseLocked();
    s.warnedClosed = false;
    s.statusMessage.clear();
    Attempt attempt = TryOpen(file, s.busyTimeoutMs);
    // Damage is the only reason to move a file. The failed attempt has closed its connection by
    // now, so the rename does not happen under an open database.
    if (!attempt.store && attempt.failure.kind == FailureKind::Damaged) {
        std::error_code ec;
        if (std::optional<std::filesystem::path> aside = MoveAside(file, ec)) {
            LogWarning("the settings file {} is unusable ({}); moved it to {} and started a fresh store",
                       file.string(), attempt.failure.reason, aside->string());
            s.statusMessage = "Saved progress was damaged and has been set aside as " + aside->filename().string() +
                              "; starting afresh.";
            // Tried once more only: the path is free now, so this normally creates a new file. If
            // it fails too, the code below takes the in-memory way and replaces the message.
            attempt = TryOpen(file, s.busyTimeoutMs);
        } else {
            attempt.failure.reason += "; moving it aside failed: " + ec.message();
            attempt.failure.kind = FailureKind::Other;
        }
    }
    if (attempt.store) {
        s.store = std::move(attempt.store);
        // The message was cleared above and is filled only after a file was moved aside, so it
        // tells the two cases apart.
        s.status = s.statusMessage.empty() ? Status::InFile : Status::SetAside;
        return true;
    }
    // The file stays exactly as it is; the session plays on a copy of what it holds.
    const FailureKind kind = attempt.failure.kind;
    bool copied = false;
    // Only a denied or locked file is worth copying, since nothing has shown its contents to be
    // bad. The other kinds pass an empty path, which means starting empty.
    s.store = OpenInMemory(kind == FailureKind::Denied || kind == FailureKind::Locked ? file : std::filesystem::path(),
                           copied);
    const char* from = copied ? "playing on a copy of it" : "playing from scratch";
    switch (kind) {
        case FailureKind::Locked:
            s.status = Status::Locked;
            s.statusMessage = fmt::format("Another instance of the game is using the saved progress: {}; "
                                          "progress will not be saved.", from);
            break;
        case FailureKind::Denied:
            s.status = Status::ReadOnly;
            s.statusMessage = fmt::format("Saved progress cannot be written ({}): {}; progress will not be saved.",
                                          copied ? "it is read-only" : "it cannot be read", from);
            break;
        default:
            s.status = Status::MemoryOnly;
            s.statusMessage = "Progress cannot be saved on this device; it lasts for this session only.";
            break;
    }
    LogError("cannot open the settings store {}: {}; the file is left as it is and settings are kept in memory for "
             "this session only{}",
             file.string(), attempt.failure.reason,
             copied ? " (starting from a copy of it)" : "");
    // False means that nothing will reach the file. The store in memory still takes reads and
    // writes, so IsOpen() is true unless that one failed as well.
    return false;
}

// DataFolder::Path() also creates the folder on first use; SQLite creates a missing file, but not
// the folder around it.
bool SettingsStore::Open() { return Open(DataFolder::Path() / FileName); }

void SettingsStore::Close() {
    std::lock_guard lock(Global().mutex);
    CloseLocked();
    // Done here and not in CloseLocked, because Open uses that too and then sets a status of its
    // own.
    Global().status = Status::Closed;
    Global().statusMessage.clear();
}

SettingsStore::Status SettingsStore::GetStatus() {
    std::lock_guard lock(Global().mutex);
    return Global().status;
}

std::string SettingsStore::StatusMessage() {
    std::lock_guard lock(Global().mutex);
    return Global().statusMessage;
}

void SettingsStore::SetBusyTimeout(int milliseconds) {
    std::lock_guard lock(Global().mutex);
    Global().busyTimeoutMs = milliseconds;
    // The value is kept for later calls of Open and applied at once to an open file. A database in
    // memory has no second connection to wait for.
    if (Store* store = Global().store.get(); store && !store->inMemory) store->db.setBusyTimeout(milliseconds);
}

bool SettingsStore::IsOpen() {
    std::lock_guard lock(Global().mutex);
    return Global().store != nullptr;
}

bool SettingsStore::IsInMemory() {
    std::lock_guard lock(Global().mutex);
    return Global().store && Global().store->inMemory;
}

// True also when nothing was pending or when the store is only in memory, where the commit
// succeeds but nothing outlasts the session. IsInMemory or GetStatus tells that case.
bool SettingsStore::Save() {
    std::lock_guard lock(Global().mutex);
    return SaveLocked();
}

void SettingsStore::SetInt(std::string_view key, int value) {
    Write(key, ValueType::Int, [value](Store& store) { store.upsert.bind(3, value); });
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    // SQLite keeps a NaN as NULL; reading the float back gives NaN again.
    Write(key, ValueType::Float, [value](Store& store) { store.upsert.bind(3, static_cast<double>(value)); });
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Write(key, ValueType::String, [value](Store& store) {
        // Bound without a copy by SQLite, so the text goes into a buffer of the store that stays
        // unchanged until Write has executed the statement.
        store.textBuffer.assign(value);
        store.upsert.bindNoCopy(3, store.textBuffer);
    });
}

int SettingsStore::GetInt(std::string_view key, int def) {
    return ReadValue(key, ValueType::Int, def, [](const SQLite::Column& column, int fallback) {
        // The type column says Int, but an ANY column accepts other kinds of value, so the value
        // itself is checked as well.
        if (!column.isInteger()) return fallback;
        long long value = column.getInt64();
        // SQLite integers have 64 bits. A stored 2147483648 is one more than a 32-bit int holds
        // and gives the default instead of a wrapped number.
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return fallback;
        return static_cast<int>(value);
    });
}

float SettingsStore::GetFloat(std::string_view key, float def) {
    return ReadValue(key, ValueType::Float, def, [](const SQLite::Column& column, float fallback) {
        if (column.isNull()) return std::numeric_limits<float>::quiet_NaN();
        return column.isFloat() ? static_cast<float>(column.getDouble()) : fallback;
    });
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) {
    return ReadValue(key, ValueType::String, std::string(def), [](const SQLite::Column& column, std::string fallback) {
        if (!column.isText()) return fallback;
        // Uses the byte count, so that text with a zero byte inside comes back whole.
        return std::string(column.getText(), static_cast<std::size_t>(column.getBytes()));
    });
}

// Makes the same tests as the getters: Damaged is a key that is there but for which the getter of
// its recorded type would return the default. An integer out of range is one example, an unknown
// type number another. A change to a getter's tests belongs here too.
SettingsStore::Kind SettingsStore::KindOf(std::string_view key) {
    return Lookup(key, Kind::None, [](SQLite::Statement& row, Kind) {
        const SQLite::Column value = row.getColumn(1);
        switch (row.getColumn(0).getInt()) {
            case static_cast<int>(ValueType::Int): {
                if (!value.isInteger()) return Kind::Damaged;
                const long long v = value.getInt64();
                return v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max() ? Kind::Damaged
                                                                                                 : Kind::Int;
            }
            case static_cast<int>(ValueType::Float): return value.isFloat() || value.isNull() ? Kind::Float : Kind::Damaged;
            case static_cast<int>(ValueType::String): return value.isText() ? Kind::String : Kind::Damaged;
            default: return Kind::Damaged;
        }
    });
}

// Looks at neither type nor value, so it also lists damaged entries and those that All() leaves
// out. If reading fails midway, the keys found so far are returned.
std::vector<std::string> SettingsStore::Keys() {
    std::vector<std::string> keys;
    std::lock_guard lock(Global().mutex);
    Store* store = Require("listing", "");
    if (!store) return keys;
    try {
        SQLite::Statement all(store->db, "SELECT key FROM settings ORDER BY key");
        while (all.executeStep()) keys.push_back(all.getColumn(0).getString());
    } catch (const std::exception& e) {
        LogError("cannot list the settings: {}", e.what());
    }
    return keys;
}

bool SettingsStore::HasKey(std::string_view key) {
    // A row is enough, even one whose value is damaged and for which the getters give their
    // default.
    return Lookup(key, false, [](SQLite::Statement&, bool) { return true; });
}

void SettingsStore::DeleteKey(std::string_view key) {
    // Deleting a key that is not there is no error, but it still begins a transaction.
    Delete(key, [key](Store& store) {
        ResetOnExit reset{store.remove};
        store.BindKey(store.remove, key);
        store.remove.exec();
    });
}

void SettingsStore::DeleteAll() {
    // The "*" serves only the log messages; the statement itself takes no key.
    Delete("*", [](Store& store) {
        ResetOnExit reset{store.removeAll};
        store.removeAll.exec();
    });
}

// Gives the settings in the form ReplaceAll takes, including writes that have not been saved yet.
std::vector<StoredSetting> SettingsStore::All() {
    std::lock_guard lock(Global().mutex);
    std::vector<StoredSetting> out;
    Store* store = Require("listing", "*");
    if (!store) return out;
    try {
        SQLite::Statement rows(store->db, "SELECT key, type, value FROM settings ORDER BY key");
        while (rows.executeStep()) {
            StoredSetting setting;
            setting.key = rows.getColumn(0).getString();
            const SQLite::Column value = rows.getColumn(2);
            switch (static_cast<ValueType>(rows.getColumn(1).getInt())) {
                case ValueType::Int: setting.value = value.isInteger() ? static_cast<int>(value.getInt64()) : 0; break;
                case ValueType::Float:
                    setting.value = value.isNull() ? std::numeric_limits<float>::quiet_NaN()
                                                   : static_cast<float>(value.getDouble());
                    break;
                case ValueType::String: setting.value = value.getString(); break;
                // Goes on with the next row of the loop, so an entry of unknown type is left out
                // and the push_back below is not reached.
                default: continue;
            }
            out.push_back(std::move(setting));
        }
    } catch (const std::exception& e) {
        LogError("cannot list the settings: {}", e.what());
    }
    return out;
}

bool SettingsStore::ReplaceAll(const std::vector<StoredSetting>& values) {
    std::lock_guard lock(Global().mutex);
    Store* store = Require("replacing", "*");
    // Commits earlier writes before anything is replaced, so that the ROLLBACK below undoes the
    // replacement alone. In a shared transaction a failure here would also take back unsaved
    // settings.
    if (!store || !SaveLocked()) return false;
    try {
        // The deletion and the inserts share one transaction, so the file holds either the old set
        // or the complete new one, even if the process dies in between.
        store->BeginPending();
        {
            ResetOnExit reset{store->removeAll};
            store->removeAll.exec();
        }
        for (const StoredSetting& setting : values) {
            // Resets upsert at the end of each round, as SQLite refuses to bind values to a
            // statement that has been stepped and not reset. If a key occurs twice in values, the
            // later entry wins through the ON CONFLICT clause.
            ResetOnExit reset{store->upsert};
            store->BindKey(store->upsert, setting.key);
            if (const int* i = std::get_if<int>(&setting.value)) {
                store->upsert.bind(2, static_cast<int>(ValueType::Int));
                store->upsert.bind(3, *i);
            } else if (const float* f = std::get_if<float>(&setting.value)) {
                store->upsert.bind(2, static_cast<int>(ValueType::Float));
                store->upsert.bind(3, static_cast<double>(*f));
            } else {
                store->upsert.bind(2, static_cast<int>(ValueType::String));
                store->upsert.bind(3, std::get<std::string>(setting.value));
            }
            store->upsert.exec();
        }
        ResetOnExit reset{store->commit};
        store->commit.exec();
        DataFolder::Persist();
        return true;
    } catch (const std::exception& e) {
        LogError("cannot replace the settings store: {}; nothing was changed", e.what());
        // SQLite may already have rolled back by itself, and ROLLBACK without a transaction is an
        // error. If it is needed and fails, the exception is dropped, because the cause has been
        // logged above.
        if (store->Pending()) {
            try {
                Run(store->db, "ROLLBACK");
            } catch (const std::exception&) {
            }
        }
        return false;
    }
}

}  // namespace bf
