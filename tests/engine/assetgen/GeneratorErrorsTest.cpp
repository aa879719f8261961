// A broken source stops the generator with a message that names the file and the place, and
// leaves no listing behind.
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// POSIX leaves this declaration to the program; it is passed on so that the generator runs with
// the test's own environment.
extern char** environ;

namespace {

struct Result {
    // Stays -1 when the program can't be started or is ended by a signal, so neither can be
    // mistaken for the expected exit code 1.
    int exitCode = -1;
    std::string errors;
};

Result RunGenerator(const std::string& program, const std::filesystem::path& sources, const std::filesystem::path& output,
           const std::filesystem::path& log) {
    // The redirections are recorded here and carried out in the child, leaving the test's own
    // output untouched.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard error goes to the log. Truncating it keeps the messages of an earlier run out of
    // the result when a log path is used again.
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string sourceArg = sources.string(), outputArg = output.string();
    // The list must end with a null pointer. The casts are needed because the interface takes
    // mutable strings, and the two local strings have to outlive the spawn call.
    char* argv[] = {const_cast<char*>(program.c_str()), sourceArg.data(), outputArg.data(), nullptr};
    pid_t pid = 0;
    Result result;
    // Returns zero on success and an error number otherwise, in which case there is no child to
    // wait for.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        // Waiting until the child has ended means the log is complete when it is read below, and
        // leaves no zombie process.
        waitpid(pid, &status, 0);
        // The exit code has a meaning only after a normal exit.
        if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    result.errors = text.str();
    return result;
}

// One broken source, the generator that should refuse it, and a piece of the message it should
// print.
struct Case {
    const char* what;
    const char* program;
    const char* source;
    const char* message;  // part of the expected error
};

const Case kCases[] = {
    {"syntax error", BF_SOUNDGEN, "{\"sounds\": [\n  {\"name\": \"a\",,}\n]}", "bad.json:2:"},
    {"misspelt field", BF_SOUNDGEN,
     R"({"sounds": [{"name": "a", "layers": [{"wave": "sine", "lenght": 1}]}]})",
     "sounds[0].layers[0].lenght: unknown field"},
    {"name that is a path", BF_SOUNDGEN, R"({"sounds": [{"name": "../a", "layers": [{"wave": "sine"}]}]})",
     "sounds[0].name: names are"},
    {"unknown vowel", BF_SOUNDGEN,
     R"({"sounds": [{"name": "a", "layers": [{"wave": "saw", "formants": {"vowels": [["y", 0]]}}]}]})",
     "formants.vowels[0][0]: unknown vowel"},
    {"clip named twice", BF_SOUNDGEN,
     R"({"sounds": [{"name": "a", "layers": [{"wave": "sine"}]}, {"name": "a", "layers": [{"wave": "sine"}]}]})",
     "the clip name a is used twice"},
    {"music without its instrument", BF_SOUNDGEN,
     R"({"music": [{"name": "m", "instruments": {}, "tracks": [{"instrument": "pad", "style": "notes", "notes": []}]}]})",
     "music[0].tracks[0].instrument: no such instrument"},
    {"bad colour", BF_SPRITEGEN,
     R"({"sprites": [{"name": "s", "size": [8, 8], "layers": [{"shape": {"type": "circle", "center": [4, 4], "radius": 3}, "color": "#12"}]}]})",
     "sprites[0].layers[0].color: expected #rrggbb"},
    {"missing radius", BF_SPRITEGEN,
     R"({"sprites": [{"name": "s", "size": [8, 8], "layers": [{"shape": {"type": "circle", "center": [4, 4]}, "color": "#ffffff"}]}]})",
     "sprites[0].layers[0].shape.radius: missing field"},
    {"border wider than the sprite", BF_SPRITEGEN,
     R"({"sprites": [{"name": "s", "size": [8, 8], "border": 4, "layers": [{"shape": {"type": "circle", "center": [4, 4], "radius": 3}, "color": "#ffffff"}]}]})",
     "sprites[0].border: the borders must leave a stretchable middle"},
};

TEST(GeneratorErrors, BadSourcesFailWithTheFileAndPlace) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new folder per case, so a listing or source from the case before can't affect the
        // result.
        bf::test::TempDir temp;
        std::filesystem::create_directory(temp.Path() / "sources");
        // The stream is a temporary and closes at the end of this statement, so the generator sees
        // the full text.
        std::ofstream(temp.Path() / "sources" / "bad.json") << c.source;
        Result result = RunGenerator(c.program, temp.Path() / "sources", temp.Path() / "out", temp.Path() / "errors.txt");
        // Exactly 1, which tells a reported error from a crash or a failed start.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.errors.find("bad.json"), std::string::npos) << result.errors;
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
        // The listing must be absent even though the output folder itself may have been created.
        EXPECT_FALSE(std::filesystem::exists(temp.Path() / "out" / "index.json"));
    }
}

TEST(GeneratorErrors, MissingSourceFolderFails) {
    bf::test::TempDir temp;
    // Both generators share the folder and the log, which works because the log is emptied on each
    // run.
    for (const char* program : {BF_SOUNDGEN, BF_SPRITEGEN}) {
        Result result = RunGenerator(program, temp.Path() / "nowhere", temp.Path() / "out", temp.Path() / "errors.txt");
        EXPECT_EQ(result.exitCode, 1) << program;
        EXPECT_NE(result.errors.find("not a folder"), std::string::npos) << result.errors;
    }
}

}  // namespace
