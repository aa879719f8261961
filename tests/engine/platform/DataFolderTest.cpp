#include "engine/platform/DataFolder.h"

#include "engine/core/Log.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace bf {
namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (previous) setenv(name, previous->c_str(), 1);
        else unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

TEST(DataFolder, DefaultFollowsXdgDataHomeThenHome) {
    ScopedEnv home("HOME", "/home/player");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(DataFolder::DefaultPath(), "/srv/data/bowfront");
    }
    for (const char* ignored : {"", "relative/data"}) {
        ScopedEnv xdg("XDG_DATA_HOME", ignored);
        EXPECT_EQ(DataFolder::DefaultPath(), "/home/player/.local/share/bowfront") << ignored;
    }
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(DataFolder::DefaultPath(), "/home/player/.local/share/bowfront");
}

TEST(DataFolder, SetCreatesTheFolderAndRefusesAFile) {
    test::TempDir dir;
    const auto chosen = dir.Path() / "profile" / "one";
    ASSERT_TRUE(DataFolder::Set(chosen));
    EXPECT_TRUE(std::filesystem::is_directory(chosen));
    EXPECT_EQ(DataFolder::Path(), chosen);

    std::ofstream(dir.Path() / "file") << "x";
    LogCapture log;
    EXPECT_FALSE(DataFolder::Set(dir.Path() / "file"));
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(DataFolder::Path(), chosen);
}

}  // namespace
}  // namespace bf
