/*
 * Checks the event queue against the bytes of its file, one JSON object per line. The file must
 * match the queue after each append and each drop from the front, because whatever a killed run
 * leaves there is all the next run can open. Damaged lines and a full queue are covered too.
 */
#include "engine/platform/analytics/AnalyticsQueue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TestPaths.h"
#include "engine/core/Log.h"

namespace bf {
namespace {

// Binary, so line ends are compared exactly as written.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(AnalyticsQueue, EachEventIsInTheFileWhenAppendReturns) {
    test::TempDir dir;
    const auto file = dir.Path() / "q.jsonl";
    AnalyticsQueue q;
    ASSERT_TRUE(q.Open(file, 100));
    q.Append(R"({"n":1})");
    EXPECT_EQ(Read(file), "{\"n\":1}\n");
    q.Append(R"({"n":2})");
    EXPECT_EQ(Read(file), "{\"n\":1}\n{\"n\":2}\n");
    q.DropFront(1);
    EXPECT_EQ(Read(file), "{\"n\":2}\n");
    // Appending after a drop must land behind the line that was kept, which the second queue then
    // confirms from the file alone.
    q.Append(R"({"n":3})");
    q.Close();

    AnalyticsQueue again;
    ASSERT_TRUE(again.Open(file, 100));
    EXPECT_EQ(again.Lines(), (std::deque<std::string>{R"({"n":2})", R"({"n":3})"}));
}

TEST(AnalyticsQueue, ALineCutOffByACrashIsDroppedAndNothingIsGluedToIt) {
    test::TempDir dir;
    const auto file = dir.Path() / "q.jsonl";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // queue opens it. The two unreadable lines are the one in the middle and the tail without a
    // line end; had the tail stayed, the next append would read {"n":{"n":3}.
    std::ofstream(file) << "{\"n\":1}\nnot json\n{\"n\":2}\n{\"n\":";
    LogCapture log;
    AnalyticsQueue q;
    ASSERT_TRUE(q.Open(file, 100));
    EXPECT_EQ(q.Size(), 2u);
    EXPECT_TRUE(log.Contains("2 unreadable line(s)"));
    q.Append(R"({"n":3})");
    EXPECT_EQ(Read(file), "{\"n\":1}\n{\"n\":2}\n{\"n\":3}\n");
}

TEST(AnalyticsQueue, AFullQueueDropsTheOldestWithAWarning) {
    test::TempDir dir;
    const auto file = dir.Path() / "q.jsonl";
    LogCapture log;
    AnalyticsQueue q;
    ASSERT_TRUE(q.Open(file, 10));
    for (int i = 0; i < 25; ++i) q.Append("{\"n\":" + std::to_string(i) + "}");
    // At most 10, not exactly 10: the queue may drop several at once to make room. Held and
    // dropped must still add up to the 25 appended.
    EXPECT_LE(q.Size(), 10u);
    EXPECT_EQ(q.Lines().back(), R"({"n":24})");
    EXPECT_EQ(q.Dropped() + q.Size(), 25u);
    EXPECT_TRUE(log.Contains("the queue is full"));
    // The file holds what the queue holds, newest last.
    std::istringstream lines(Read(file));
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line);) ++count;
    EXPECT_EQ(count, q.Size());
}

}  // namespace
}  // namespace bf
