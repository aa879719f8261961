// Progress export and import: a file exported from one data folder and imported into a fresh one
// gives the same state dump; a truncated or tampered file is refused, says why, and writes nothing.
#include <gtest/gtest.h>

#include <fstream>

#include "GameProcess.h"
#include "World.h"
#include "engine/platform/SettingsStore.h"
#include "game/GameTypes.h"
#include "game/core/ProgressFile.h"

namespace bf::test {
namespace {

// The static store works on one folder at a time, so each Open here is paired with a Close before
// the other folder is opened or another game process runs.
TEST(ProgressFile, AnExportImportedIntoAFreshFolderGivesTheSameStateDump) {
    TempDir played, fresh;
    // Progress of every kind: experience and items on the range, a quest's difficulty, a setting.
    ASSERT_EQ(RunGame(played.Path(), {"--frames", "240", "--scene", "ProgressRange"}).exitCode, 0);
    // The range run has exited by now, so its store can be opened here and given two more values
    // before the export reads it.
    ASSERT_TRUE(SettingsStore::Open(played.Path() / SettingsStore::FileName));
    SettingsStore::SetInt("questDifficultycrossroads", 2);
    SettingsStore::SetFloat("bowfront.settings.musicVolume", 0.3f);
    SettingsStore::Close();

    const std::filesystem::path file = played.Path() / "progress.json";
    const GameRun exported = RunGame(played.Path(), {"--export-progress", file.string()});
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
    const GameRun imported = RunGame(fresh.Path(), {"--import-progress", file.string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.output;

    // Both folders get the same short run on the same scene, which leaves the stored progress as
    // the only intended difference between the dumps.
    const GameRun a = RunGame(played.Path(), {"--frames", "2", "--scene", "Menu"});
    const GameRun b = RunGame(fresh.Path(), {"--frames", "2", "--scene", "Menu"});
    // Two null states would compare equal, so a run that gave no dump has to fail here first.
    ASSERT_FALSE(a.state.is_null()) << a.output;
    EXPECT_EQ(a.state, b.state);
    EXPECT_GT(a.state.dump().find("\"xp\""), 0u);

    // The stores hold the very same values, settings included.
    ASSERT_TRUE(SettingsStore::Open(played.Path() / SettingsStore::FileName));
    // This is a copy, so it outlives the Close and can be compared with the other folder's values.
    // It is read after the menu runs, so anything those runs stored has to match too.
    const std::vector<StoredSetting> before = SettingsStore::All();
    SettingsStore::Close();
    ASSERT_TRUE(SettingsStore::Open(fresh.Path() / SettingsStore::FileName));
    EXPECT_EQ(SettingsStore::All(), before);
    SettingsStore::Close();
}

// One way to spoil an export: text is the whole content of the file to import, not just the
// changed part.
struct Tampered {
    const char* what;
    std::string text;
    const char* reason;  // a part of the message
};

TEST(ProgressFile, ABadFileIsRefusedWithNothingWritten) {
    World world({.installSystems = true, .registerTypes = &RegisterGameTypes});
    // The cases below search the exported text for these numbers. 0.25 is exact in binary, so it
    // can be written as 0.25 with no trailing digits.
    SettingsStore::SetInt("xp", 4500);
    SettingsStore::SetFloat("itemprogress1", 0.25f);
    ASSERT_TRUE(SettingsStore::Save());
    const std::filesystem::path file = world.DataDir() / "progress.json";
    std::string error;
    ASSERT_TRUE(ProgressFile::Export(file, error)) << error;
    std::string good;
    {
        std::ifstream in(file);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Swaps the first match only. If the text is not in the export, find gives npos and replace
    // throws, so a changed export format fails the test instead of passing an unspoiled file as a
    // case.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    const std::vector<StoredSetting> stored = SettingsStore::All();
    // Most cases change one detail and stay valid JSON, so the refusal has to come from the check
    // named by the reason. "no format" removes the trailing comma with its field for that purpose.
    const Tampered cases[] = {
        {"cut short", good.substr(0, good.size() / 2), "not valid JSON"},
        {"empty", "", "not valid JSON"},
        {"no format", with("\"format\": \"bowfront-progress\",", ""), "not a progress file"},
        {"a later version", with("\"version\": 1", "\"version\": 2"), "version 2"},
        {"an unknown key", with("\"xp\": 4500", "\"xp\": 4500, \"cheat\": 1"), "unknown key \"cheat\""},
        {"a text for a number", with("\"xp\": 4500", "\"xp\": \"lots\""), "whole number"},
        {"a fraction for a count", with("\"xp\": 4500", "\"xp\": 4500.5"), "whole number"},
        {"out of range", with("\"xp\": 4500", "\"xp\": -4"), "outside"},
        {"progress past full", with("0.25", "7.5"), "outside"},
        {"a quest name with a quote", with("\"xp\": 4500", "\"xp\": 4500, \"questDifficulty'; --\": 1"), "unknown key"},
        {"an extra field", with("\"version\": 1", "\"version\": 1, \"script\": 0"), "unknown field"},
        {"no values", "{\"format\": \"bowfront-progress\", \"version\": 1}", "no values"},
    };
    for (const Tampered& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The inner scope closes the stream, so the text is on disk before Import reads it.
            std::ofstream out(file, std::ios::trunc);
            out << c.text;
        }
        // A message left from the previous case could otherwise satisfy this one.
        error.clear();
        EXPECT_FALSE(ProgressFile::Import(file, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(SettingsStore::All(), stored) << "a refused file changed the store";
    }
    error.clear();
    EXPECT_FALSE(ProgressFile::Import(world.DataDir() / "missing.json", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);

    // The command line says why and exits 7.
    {
        std::ofstream out(file, std::ios::trunc);
        out << good.substr(0, 20);
    }
    // The child process gets a data folder of its own, apart from the one this test's World is
    // using.
    const GameRun run = RunGame(world.DataDir() / "cli", {"--import-progress", file.string()});
    EXPECT_EQ(run.exitCode, 7) << run.output;
    EXPECT_NE(run.log.find("nothing was changed"), std::string::npos) << run.log;
}

}  // namespace
}  // namespace bf::test
