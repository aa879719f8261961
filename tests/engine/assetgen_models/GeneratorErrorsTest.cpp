// A broken source stops the build with a message that names the file and the place.
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

// POSIX leaves it to the program to declare this variable. It is handed to posix_spawn so that the
// generator inherits the test's environment.
extern char** environ;

namespace bf::test {
namespace {

namespace fs = std::filesystem;

// The exit code stays -1 when the generator could not be started or was ended by a signal, which
// keeps both apart from its own error code 1.
struct RunResult {
    int exitCode = -1;
    std::string errors;
};

// Runs the generator directly (no shell) with its error stream sent to a file.
RunResult RunGenerator(const fs::path& sources, const fs::path& out, const fs::path& errorFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 is the error stream. The file is truncated on opening, so only this run's
    // messages are read back.
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string program = BF_MODELGEN_PATH, a = sources.string(), b = out.string();
    // argv needs writable char pointers, so the arguments point into the local strings above,
    // which must outlive the spawn call. The null pointer ends the list.
    char* argv[] = {program.data(), a.data(), b.data(), nullptr};
    pid_t pid = 0;
    RunResult result;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        // Waiting also guarantees that the generator has finished writing before its error file is
        // read below.
        waitpid(pid, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(errorFile);
    std::stringstream text;
    text << in.rdbuf();
    result.errors = text.str();
    return result;
}

// Only the first occurrence of the find text is replaced, so it must be long enough to hit the
// intended place. The name becomes the test name and must be alphanumeric.
struct Corruption {
    std::string name;
    std::string file;     // under the sources folder
    std::string find, replace;
    std::string message;  // expected in the error, with the file name
};
void PrintTo(const Corruption& c, std::ostream* os) { *os << c.name; }


class GeneratorErrors : public ::testing::TestWithParam<Corruption> {};

TEST_P(GeneratorErrors, NameTheFileAndWriteNothing) {
    const Corruption& c = GetParam();
    TempDir temp;
    fs::path sources = temp.Path() / "sources", out = temp.Path() / "out";
    // The damage is done to a copy, so the real sources stay intact and each case starts from a
    // good set with a single fault.
    fs::copy(BF_MODEL_SOURCES_DIR, sources, fs::copy_options::recursive);
    std::string text;
    {
        std::ifstream in(sources / c.file);
        std::stringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
    }
    size_t at = text.find(c.find);
    // If the sources have changed and the text is gone, the case would test nothing, and replace()
    // would throw on npos.
    ASSERT_NE(at, std::string::npos) << "the fixture no longer matches " << c.file;
    text.replace(at, c.find.size(), c.replace);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the generator reads it.
    std::ofstream(sources / c.file, std::ios::trunc) << text;

    RunResult run = RunGenerator(sources, out, temp.Path() / "errors.txt");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find(fs::path(c.file).filename().string()), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    // The stamp file must be absent after a failed run.
    EXPECT_FALSE(fs::exists(out / "models.stamp"));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, GeneratorErrors,
    ::testing::Values(
        Corruption{"UnknownJointInAClip", "clips/zombie.json", "\"LeftUpperLeg\": [[0, -18", "\"LeftUperLeg\": [[0, -18",
                   "unknown joint \"LeftUperLeg\""},
        Corruption{"EventAfterTheEnd", "clips/zombie.json", "{\"time\": 1.2, \"function\": \"AnimationEnd\"",
                   "{\"time\": 1.5, \"function\": \"AnimationEnd\"", "an event lies in [0, length]"},
        Corruption{"UnknownColour", "looks/archer.json", "\"color\": \"hood\"", "\"color\": \"purple\"",
                   "unknown colour \"purple\""},
        Corruption{"MissingJoint", "skeleton.json", "\"Neck\":          [0.0,   1.46,  0.0],\n", "",
                   "joint Neck is missing"},
        Corruption{"BrokenJson", "scenery.json", "\"items\": {", "\"items\" {", "scenery.json:2:"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace bf::test
