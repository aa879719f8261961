/*
 * Checks the log file's rotation, by size and between runs, and that a logged line isn't held back
 * in memory.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include "TestPaths.h"

namespace bf {
namespace {

namespace fs = std::filesystem;

TEST(Log, FileIsRotatedAtItsSizeAndForEachRun) {
    test::TempDir dir;
    const fs::path log = dir.Path() / "bowfront.log";
    LogToFile(log.string(), 4096, 2);
    // Keeps the 200 lines off the console; the file still gets them.
    SetConsoleLogLevel(LogLevel::Warning);
    const std::string line(100, 'x');
    // 200 lines of over 100 characters exceed 20,000 bytes, more than three files of 4096 can
    // hold, so the oldest must be dropped.
    for (int i = 0; i < 200; ++i) LogInfo("{} {}", i, line);
    SetConsoleLogLevel(LogLevel::Debug);
    StopLoggingToFile();
    for (const char* name : {"bowfront.log", "bowfront.1.log", "bowfront.2.log"}) {
        ASSERT_TRUE(fs::exists(dir.Path() / name)) << name;
        EXPECT_LE(fs::file_size(dir.Path() / name), 4096u) << name;
    }
    EXPECT_FALSE(fs::exists(dir.Path() / "bowfront.3.log"));

    // The next run starts a fresh file and keeps the last one beside it.
    const auto lastRun = fs::file_size(log);
    LogToFile(log.string(), 4096, 2);
    LogInfo("next run");
    StopLoggingToFile();
    EXPECT_EQ(fs::file_size(dir.Path() / "bowfront.1.log"), lastRun);
    EXPECT_LT(fs::file_size(log), 100u);
}

TEST(Log, EachLineIsInTheFileAsSoonAsItIsLogged) {
    test::TempDir dir;
    const fs::path log = dir.Path() / "bowfront.log";
    LogToFile(log.string(), 1 << 20, 1);
    LogInfo("a line a killed game keeps");
    // Measured before logging stops, since closing the file would write out buffered text anyway.
    EXPECT_GT(fs::file_size(log), 20u);
    StopLoggingToFile();
}

}  // namespace
}  // namespace bf
