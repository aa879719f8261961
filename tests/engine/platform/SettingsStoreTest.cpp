#include "engine/platform/SettingsStore.h"

#include "engine/core/Log.h"
#include "support/TestPaths.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <thread>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

namespace bf {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// The files next to the store that hold a moved-aside copy of a bad store.
std::vector<fs::path> MovedAside(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("settings.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos) out.push_back(entry.path());
    }
    return out;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SettingsStore::Open(file)); }
    void TearDown() override { SettingsStore::Close(); }
    void Reopen() {
        SettingsStore::Close();
        ASSERT_TRUE(SettingsStore::Open(file));
    }

    TempDir dir;
    fs::path file = dir.Path() / SettingsStore::FileName;
};

TEST_F(SettingsStoreTest, ValuesRoundTripAcrossReopen) {
    const std::string odd("tab\tnul\0end \xED\x95\x9C", 15);
    SettingsStore::SetInt("max", INT_MAX);
    SettingsStore::SetInt("min", INT_MIN);
    SettingsStore::SetFloat("volume", -0.375f);
    SettingsStore::SetFloat("huge", 3.0e38f);
    SettingsStore::SetString("name", odd);
    SettingsStore::SetString("empty", "");
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "before saving" : "after Save, Close and Open");
        EXPECT_EQ(SettingsStore::GetInt("max"), INT_MAX);
        EXPECT_EQ(SettingsStore::GetInt("min"), INT_MIN);
        EXPECT_EQ(SettingsStore::GetFloat("volume"), -0.375f);
        EXPECT_EQ(SettingsStore::GetFloat("huge"), 3.0e38f);
        EXPECT_EQ(SettingsStore::GetString("name"), odd);
        EXPECT_TRUE(SettingsStore::HasKey("empty"));
        EXPECT_EQ(SettingsStore::GetString("empty", "default"), "");
        ASSERT_TRUE(SettingsStore::Save());
        Reopen();
    }
}

TEST_F(SettingsStoreTest, AllListsEveryKeyAndReplaceAllSwapsTheWholeStore) {
    SettingsStore::SetInt("b", 7);
    SettingsStore::SetFloat("a", 0.5f);
    SettingsStore::SetString("c", "text");
    const std::vector<StoredSetting> expected{{"a", 0.5f}, {"b", 7}, {"c", std::string("text")}};
    EXPECT_EQ(SettingsStore::All(), expected) << "pending writes, in key order, with their types";

    const std::vector<StoredSetting> next{{"b", 1.25f}, {"d", -3}};
    ASSERT_TRUE(SettingsStore::ReplaceAll(next));
    Reopen();
    EXPECT_EQ(SettingsStore::All(), next);
    EXPECT_EQ(SettingsStore::GetFloat("b"), 1.25f);
}

TEST_F(SettingsStoreTest, AReplaceThatCannotFinishChangesNothing) {
    SettingsStore::SetInt("kept", 1);
    ASSERT_TRUE(SettingsStore::Save());
    SettingsStore::SetBusyTimeout(50);
    {
        // Another connection holds the write lock for the whole attempt.
        SQLite::Database other(file.string(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN IMMEDIATE");
        LogCapture log;
        EXPECT_FALSE(SettingsStore::ReplaceAll({{"new", 2}}));
        other.exec("ROLLBACK");
    }
    SettingsStore::SetBusyTimeout(SettingsStore::DefaultBusyTimeoutMs);
    Reopen();
    EXPECT_EQ(SettingsStore::All(), (std::vector<StoredSetting>{{"kept", 1}}));
}

TEST_F(SettingsStoreTest, NanFloatReadsBackAsNan) {
    SettingsStore::SetFloat("f", std::nanf(""));
    EXPECT_TRUE(std::isnan(SettingsStore::GetFloat("f", 1)));
    EXPECT_EQ(SettingsStore::GetInt("f", 7), 7);
}

TEST_F(SettingsStoreTest, ReadOfAnotherTypeGivesTheDefault) {
    SettingsStore::SetInt("i", 5);
    SettingsStore::SetFloat("f", 2.5f);
    SettingsStore::SetString("s", "12");
    EXPECT_EQ(SettingsStore::GetFloat("i", -1), -1);
    EXPECT_EQ(SettingsStore::GetString("i", "d"), "d");
    EXPECT_EQ(SettingsStore::GetInt("f", -1), -1);
    EXPECT_EQ(SettingsStore::GetString("f", "d"), "d");
    EXPECT_EQ(SettingsStore::GetInt("s", -1), -1);
    EXPECT_EQ(SettingsStore::GetFloat("s", -1), -1);
    EXPECT_EQ(SettingsStore::GetInt("missing", 42), 42);
    EXPECT_EQ(SettingsStore::GetString("missing", "d"), "d");

    // Writing another type replaces the value and its type.
    SettingsStore::SetString("i", "now text");
    EXPECT_EQ(SettingsStore::GetInt("i", -1), -1);
    EXPECT_EQ(SettingsStore::GetString("i"), "now text");
}

TEST_F(SettingsStoreTest, KindsAndKeysAreWhatTheReadsSee) {
    SettingsStore::SetInt("i", 5);
    SettingsStore::SetFloat("f", 2.5f);
    SettingsStore::SetFloat("nan", std::nanf(""));
    SettingsStore::SetString("s", "12");
    ASSERT_TRUE(SettingsStore::Save());
    {
        // Rows no read accepts: an int row holding text, a float row holding a blob, an unknown type.
        SettingsStore::Close();
        SQLite::Database db(file, SQLite::OPEN_READWRITE);
        db.exec("INSERT INTO settings VALUES ('int text', 1, 'x'), ('float blob', 2, x'00'), ('typeless', 9, 1), "
                "('too big', 1, 9999999999)");
    }
    Reopen();
    using Kind = SettingsStore::Kind;
    EXPECT_EQ(SettingsStore::KindOf("i"), Kind::Int);
    EXPECT_EQ(SettingsStore::KindOf("f"), Kind::Float);
    EXPECT_EQ(SettingsStore::KindOf("nan"), Kind::Float);
    EXPECT_EQ(SettingsStore::KindOf("s"), Kind::String);
    EXPECT_EQ(SettingsStore::KindOf("missing"), Kind::None);
    for (const char* key : {"int text", "float blob", "typeless", "too big"}) EXPECT_EQ(SettingsStore::KindOf(key), Kind::Damaged) << key;
    EXPECT_EQ(SettingsStore::Keys(),
              (std::vector<std::string>{"f", "float blob", "i", "int text", "nan", "s", "too big", "typeless"}));
    SettingsStore::DeleteAll();
    EXPECT_TRUE(SettingsStore::Keys().empty());
}

TEST_F(SettingsStoreTest, DeleteKeyAndDeleteAllLastAcrossReopen) {
    SettingsStore::SetInt("a", 1);
    SettingsStore::SetInt("b", 2);
    SettingsStore::SetInt("c", 3);
    ASSERT_TRUE(SettingsStore::Save());
    SettingsStore::DeleteKey("b");
    SettingsStore::DeleteKey("never there");
    EXPECT_TRUE(SettingsStore::HasKey("a"));
    EXPECT_FALSE(SettingsStore::HasKey("b"));
    ASSERT_TRUE(SettingsStore::Save());
    Reopen();
    EXPECT_TRUE(SettingsStore::HasKey("a"));
    EXPECT_FALSE(SettingsStore::HasKey("b"));
    EXPECT_EQ(SettingsStore::GetInt("c"), 3);

    SettingsStore::DeleteAll();
    EXPECT_FALSE(SettingsStore::HasKey("a"));
    Reopen();
    EXPECT_FALSE(SettingsStore::HasKey("a"));
    EXPECT_FALSE(SettingsStore::HasKey("c"));
}

TEST_F(SettingsStoreTest, CleanCloseSavesUnsavedWrites) {
    SettingsStore::SetInt("coins", 10);
    ASSERT_TRUE(SettingsStore::Save());
    SettingsStore::SetInt("coins", 25);
    SettingsStore::SetString("unsaved", "yes");
    Reopen();
    EXPECT_EQ(SettingsStore::GetInt("coins"), 25);
    EXPECT_EQ(SettingsStore::GetString("unsaved"), "yes");
}

TEST_F(SettingsStoreTest, SqlInAKeyIsJustAKey) {
    const std::string evil = "x'); DROP TABLE settings;--";
    SettingsStore::SetInt("kept", 1);
    SettingsStore::SetString(evil, "v'); DELETE FROM settings;--");
    SettingsStore::SetInt("x", 2);
    ASSERT_TRUE(SettingsStore::Save());
    Reopen();
    EXPECT_EQ(SettingsStore::GetString(evil), "v'); DELETE FROM settings;--");
    EXPECT_EQ(SettingsStore::GetInt("kept"), 1);
    EXPECT_EQ(SettingsStore::GetInt("x"), 2);
    EXPECT_FALSE(SettingsStore::HasKey("x'"));
    SettingsStore::DeleteKey(evil);
    EXPECT_FALSE(SettingsStore::HasKey(evil));
    EXPECT_TRUE(SettingsStore::HasKey("kept"));
}

TEST_F(SettingsStoreTest, ValuesNeverReachTheLog) {
    LogCapture log;
    SettingsStore::SetString("token", "s3cr3t-value");
    SettingsStore::Close();
    SettingsStore::SetString("token", "s3cr3t-value");  // store closed: logged, not kept
    EXPECT_EQ(SettingsStore::GetString("token", "d"), "d");
    EXPECT_FALSE(SettingsStore::Save());
    EXPECT_TRUE(log.Contains("'token'"));
    for (const LogRecord& record : log.Records()) EXPECT_EQ(record.message.find("s3cr3t"), std::string::npos);
    ASSERT_TRUE(SettingsStore::Open(file));
    EXPECT_EQ(SettingsStore::GetString("token"), "s3cr3t-value");
}

struct BadFile {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;  // part of the logged warning
};

class SettingsStoreBadFileTest : public ::testing::TestWithParam<BadFile> {
protected:
    void TearDown() override { SettingsStore::Close(); }
    TempDir dir;
    fs::path file = dir.Path() / SettingsStore::FileName;
};

TEST_P(SettingsStoreBadFileTest, IsMovedAsideAndAFreshStoreWorks) {
    GetParam().make(file);
    const std::string original = ReadBytes(file);
    LogCapture log;
    ASSERT_TRUE(SettingsStore::Open(file));
    EXPECT_FALSE(SettingsStore::IsInMemory());

    std::vector<fs::path> aside = MovedAside(dir.Path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadBytes(aside[0]) == original) << "the moved file was changed";
    EXPECT_EQ(SettingsStore::GetStatus(), SettingsStore::Status::SetAside);
    EXPECT_NE(SettingsStore::StatusMessage().find("set aside as " + aside[0].filename().string()), std::string::npos)
        << SettingsStore::StatusMessage();
    ASSERT_EQ(log.Records().size(), 1u);
    const LogRecord& warning = log.Records()[0];
    EXPECT_EQ(warning.level, LogLevel::Warning);
    EXPECT_NE(warning.message.find(file.string()), std::string::npos) << warning.message;
    EXPECT_NE(warning.message.find(GetParam().reason), std::string::npos) << warning.message;

    EXPECT_FALSE(SettingsStore::HasKey("level"));
    SettingsStore::SetInt("level", 4);
    ASSERT_TRUE(SettingsStore::Save());
    SettingsStore::Close();
    ASSERT_TRUE(SettingsStore::Open(file));
    EXPECT_EQ(SettingsStore::GetInt("level"), 4);
    EXPECT_EQ(MovedAside(dir.Path()).size(), 1u);
    EXPECT_TRUE(log.Errors().empty());
}

void MakeDatabase(const fs::path& file, const char* sql) {
    SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(sql);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsStoreBadFileTest,
    ::testing::Values(
        BadFile{"RandomBytes",
                [](const fs::path& file) {
                    std::mt19937 random(7);
                    std::string bytes(8192, '\0');
                    for (char& c : bytes) c = static_cast<char>(random());
                    WriteBytes(file, bytes);
                },
                "not a database"},
        BadFile{"BrokenHeader",
                [](const fs::path& file) {
                    ASSERT_TRUE(SettingsStore::Open(file));
                    SettingsStore::SetInt("level", 9);
                    SettingsStore::Close();
                    std::string bytes = ReadBytes(file);
                    bytes.replace(0, 16, "Not SQLite here!");
                    WriteBytes(file, bytes);
                },
                "not a database"},
        BadFile{"SettingsTableOfAnotherShape",
                [](const fs::path& file) { MakeDatabase(file, "CREATE TABLE settings (name TEXT, value TEXT)"); },
                "another shape"},
        BadFile{"LooseSettingsTable",
                [](const fs::path& file) {
                    MakeDatabase(file, "CREATE TABLE settings (key TEXT PRIMARY KEY, type INTEGER, value ANY)");
                },
                "another shape"},
        BadFile{"OtherTable",
                [](const fs::path& file) { MakeDatabase(file, "CREATE TABLE scores (id INTEGER, points INTEGER)"); },
                "'scores'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsStoreFallback, UnusableFolderFallsBackToMemory) {
    TempDir dir;
    WriteBytes(dir.Path() / "blocker", "a file where a folder should be");
    fs::path file = dir.Path() / "blocker" / SettingsStore::FileName;
    LogCapture log;
    EXPECT_FALSE(SettingsStore::Open(file));
    EXPECT_TRUE(SettingsStore::IsOpen());
    EXPECT_TRUE(SettingsStore::IsInMemory());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find(file.string()), std::string::npos);
    EXPECT_EQ(SettingsStore::GetStatus(), SettingsStore::Status::MemoryOnly);
    EXPECT_FALSE(SettingsStore::StatusMessage().empty());

    SettingsStore::SetFloat("sensitivity", 1.5f);
    EXPECT_TRUE(SettingsStore::Save());
    EXPECT_EQ(SettingsStore::GetFloat("sensitivity"), 1.5f);
    SettingsStore::Close();
    EXPECT_FALSE(SettingsStore::IsOpen());
    EXPECT_EQ(MovedAside(dir.Path()).size(), 0u);
}

// Root may write any file: while alive, the calling thread obeys file permissions like a player.
class ObeyFilePermissions {
public:
    ObeyFilePermissions() {
        Header();
        syscall(SYS_capget, &header, saved);
        __user_cap_data_struct reduced[2] = {saved[0], saved[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        Header();
        syscall(SYS_capset, &header, reduced);
    }
    ~ObeyFilePermissions() {
        Header();
        syscall(SYS_capset, &header, saved);
    }
    ObeyFilePermissions(const ObeyFilePermissions&) = delete;
    ObeyFilePermissions& operator=(const ObeyFilePermissions&) = delete;

private:
    void Header() { header = {_LINUX_CAPABILITY_VERSION_3, 0}; }
    __user_cap_header_struct header{};
    __user_cap_data_struct saved[2]{};
};

// A store of the player's progress: level 7, saved and closed.
std::string MakeProgress(const fs::path& file) {
    SettingsStore::Close();
    EXPECT_TRUE(SettingsStore::Open(file));
    SettingsStore::SetInt("level", 7);
    SettingsStore::SetString("character", "archer");
    SettingsStore::Close();
    return ReadBytes(file);
}

void ExpectProgressKept(const fs::path& file, const std::string& bytes) {
    EXPECT_TRUE(ReadBytes(file) == bytes) << "the kept file was changed";
    EXPECT_TRUE(MovedAside(file.parent_path()).empty());
    ASSERT_TRUE(SettingsStore::Open(file));
    EXPECT_EQ(SettingsStore::GetInt("level"), 7);
    EXPECT_FALSE(SettingsStore::HasKey("played"));
    SettingsStore::Close();
}

struct KeptFile {
    const char* name;
    mode_t mode;
    bool copied;           // the session starts from the file's values
    const char* told;      // part of the player's message
};

class SettingsStoreKeptFileTest : public ::testing::TestWithParam<KeptFile> {};

TEST_P(SettingsStoreKeptFileTest, FileWithoutPermissionIsKeptAndThePlayerTold) {
    TempDir dir;
    fs::path file = dir.Path() / SettingsStore::FileName;
    const std::string bytes = MakeProgress(file);
    fs::permissions(file, static_cast<fs::perms>(GetParam().mode));
    LogCapture log;
    {
        ObeyFilePermissions obey;
        EXPECT_FALSE(SettingsStore::Open(file));
        EXPECT_TRUE(SettingsStore::IsInMemory());
        EXPECT_EQ(SettingsStore::GetStatus(), SettingsStore::Status::ReadOnly);
        const std::string told = SettingsStore::StatusMessage();
        EXPECT_NE(told.find(GetParam().told), std::string::npos) << told;
        EXPECT_NE(told.find("progress will not be saved"), std::string::npos) << told;
        EXPECT_EQ(SettingsStore::GetInt("level"), GetParam().copied ? 7 : 0);
        EXPECT_EQ(SettingsStore::GetString("character"), GetParam().copied ? "archer" : "");
        SettingsStore::SetInt("played", 1);
        EXPECT_TRUE(SettingsStore::Save());
        EXPECT_EQ(SettingsStore::GetInt("played"), 1);
        SettingsStore::Close();
    }
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find(file.string()), std::string::npos) << log.Errors()[0];
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ExpectProgressKept(file, bytes);
}

INSTANTIATE_TEST_SUITE_P(Modes, SettingsStoreKeptFileTest,
                         ::testing::Values(KeptFile{"ReadOnly", 0444, true, "it is read-only"},
                                           KeptFile{"Unreadable", 0000, false, "it cannot be read"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another instance holding the file: its write lock is taken by a second connection.
class HeldLock {
public:
    explicit HeldLock(const fs::path& file) : db(file, SQLite::OPEN_READWRITE) { db.exec("BEGIN EXCLUSIVE"); }
    void Release() {
        if (held) db.exec("ROLLBACK");
        held = false;
    }
    ~HeldLock() { Release(); }

private:
    SQLite::Database db;
    bool held = true;
};

TEST(SettingsStoreLock, LockThatPersistsKeepsTheFileAndTellsAnotherInstanceRuns) {
    TempDir dir;
    fs::path file = dir.Path() / SettingsStore::FileName;
    const std::string bytes = MakeProgress(file);
    HeldLock other(file);
    SettingsStore::SetBusyTimeout(300);
    LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(SettingsStore::Open(file));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300)) << "it did not wait";
    EXPECT_EQ(SettingsStore::GetStatus(), SettingsStore::Status::Locked);
    EXPECT_NE(SettingsStore::StatusMessage().find("Another instance of the game"), std::string::npos);
    EXPECT_NE(SettingsStore::StatusMessage().find("progress will not be saved"), std::string::npos);
    EXPECT_EQ(SettingsStore::GetInt("level"), 7);  // a copy of what the other instance saved
    SettingsStore::SetInt("played", 1);
    SettingsStore::Close();
    ASSERT_EQ(log.Errors().size(), 1u);
    other.Release();
    SettingsStore::SetBusyTimeout(SettingsStore::DefaultBusyTimeoutMs);
    ExpectProgressKept(file, bytes);
}

TEST(SettingsStoreLock, MomentaryLockIsWaitedFor) {
    TempDir dir;
    fs::path file = dir.Path() / SettingsStore::FileName;
    MakeProgress(file);
    HeldLock other(file);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other.Release();
    });
    LogCapture log;
    const bool opened = SettingsStore::Open(file);
    release.join();
    EXPECT_TRUE(opened);
    EXPECT_EQ(SettingsStore::GetStatus(), SettingsStore::Status::InFile);
    EXPECT_EQ(SettingsStore::StatusMessage(), "");
    EXPECT_EQ(SettingsStore::GetInt("level"), 7);
    EXPECT_TRUE(log.Records().empty());
    SettingsStore::Close();
}

// A child process writes and saves in a loop, reporting each saved count through a pipe, and is
// killed mid-stream; every value it reported saved must be in the reopened store.
TEST(SettingsStoreCrash, SavedValuesSurviveSigkill) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build cannot fork";
#endif
    SettingsStore::Close();
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        TempDir dir;
        fs::path file = dir.Path() / SettingsStore::FileName;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            if (!SettingsStore::Open(file)) _exit(2);
            for (int i = 0; i < 200000; ++i) {
                std::string n = std::to_string(i);
                SettingsStore::SetInt("n" + n, i);
                SettingsStore::SetString("s" + n, "value " + n);
                SettingsStore::SetFloat("progress", static_cast<float>(i));
                if (!SettingsStore::Save()) _exit(3);
                int saved = i + 1;
                if (write(fds[1], &saved, sizeof saved) != sizeof saved) _exit(4);
            }
            _exit(0);
        }
        close(fds[1]);
        const int killAt = 300 + 250 * run;
        int reported = 0, saved = 0;
        while (reported < killAt && read(fds[0], &saved, sizeof saved) == sizeof saved) reported = saved;
        kill(child, SIGKILL);
        while (read(fds[0], &saved, sizeof saved) == sizeof saved) reported = saved;
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own with " << status;
        ASSERT_GE(reported, killAt);

        LogCapture log;
        ASSERT_TRUE(SettingsStore::Open(file));
        EXPECT_TRUE(log.Records().empty()) << log.Records()[0].message;
        int missing = 0;
        for (int i = 0; i < reported; ++i) {
            std::string n = std::to_string(i);
            missing += SettingsStore::GetInt("n" + n, -1) != i;
            missing += SettingsStore::GetString("s" + n) != "value " + n;
        }
        EXPECT_EQ(missing, 0) << "of " << reported << " saved rounds";
        EXPECT_GE(SettingsStore::GetFloat("progress"), static_cast<float>(reported - 1));
        SettingsStore::Close();
    }
}

}  // namespace
}  // namespace bf
