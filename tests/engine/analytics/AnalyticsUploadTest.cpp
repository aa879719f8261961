/*
 * Sends events through the analytics provider to a small HTTP server on the loopback address and
 * compares what arrives with what was sent. Events go into a queue on disk, leave it in batches as
 * frames run, and stay in it until the server accepts them. The tests cover a normal run, a server
 * that is down or refuses, a process killed between two events, and a provider without an
 * endpoint. Uploads take real time, so the tests step frames against a steady clock instead of
 * counting them.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "World.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/analytics/Analytics.h"
#include "engine/platform/analytics/AnalyticsProvider.h"

namespace bf {
namespace {

using namespace std::chrono_literals;

test::World::Options Headless() {
    test::World::Options o;
    o.installSystems = true;
    return o;
}

// Batches of three are small enough for a handful of events to fill more than one, and the short
// retry times let several failures fit into a fraction of a second.
AnalyticsSettings To(const std::string& endpoint) {
    AnalyticsSettings s;
    s.endpoint = endpoint;
    s.batchSize = 3;
    s.firstRetrySeconds = 0.05f;
    s.maxRetrySeconds = 0.2f;
    s.appVersion = "1.4.2";
    return s;
}

// The reference is taken before ownership moves to Analytics, and holds only until another
// provider is installed. The data folder must be set before this call, as the queue file is found
// there.
AnalyticsProvider& Install(const AnalyticsSettings& s) {
    auto provider = std::make_unique<AnalyticsProvider>(s);
    AnalyticsProvider& p = *provider;
    Analytics::Use(std::move(provider));
    p.Initialize();
    return p;
}

// The event names of every batch the server took, in arrival order.
std::vector<std::string> Received(const test::LoopbackServer& server) {
    std::vector<std::string> names;
    // Refused requests are listed as well as accepted ones, so a batch that was sent again appears
    // again. The body starts after the blank line that ends the headers, hence the 4. A body that
    // does not parse gives a discarded value instead of an exception, and is passed over.
    for (const std::string& request : server.Requests()) {
        const auto batch = nlohmann::json::parse(request.substr(request.find("\r\n\r\n") + 4), nullptr, false);
        if (!batch.is_array()) continue;
        for (const auto& e : batch) names.push_back(e.value("name", "?"));
    }
    return names;
}

// Frames until `done` holds or five seconds of real time pass.
template <class P>
bool StepUntil(test::World& world, P done) {
    const auto end = std::chrono::steady_clock::now() + 5s;
    // The condition is checked before any frame runs, so one that already holds costs nothing. The
    // sleep gives the upload real time to move between frames.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        world.Step(1);
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// For showing that something does not happen: there is no condition to wait for, so the whole time
// is spent.
void StepFor(test::World& world, std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        world.Step(1);
        std::this_thread::sleep_for(1ms);
    }
}

TEST(AnalyticsUpload, ARunsEventsArriveOnceEachInOrder) {
    test::World world(Headless());
    test::LoopbackServer server([](const std::string&) { return test::HttpResponse(200, "{}"); });
    AnalyticsProvider& p = Install(To(server.Url("/collect")));
    const std::vector<std::string> sent{"first_launch", "game_start", "Old Farm_0", "Level_up_2", "Old Farm_0",
                                        "game_start", "Level_up_3"};
    for (std::size_t i = 0; i < sent.size(); ++i) {
        if (i % 2) p.NewProgressionEvent(ProgressionStatus::Start, sent[i]);
        else p.NewDesignEvent(sent[i]);
        // Frames run only after events 0, 3 and 6. Events 1, 2 and 3 therefore pile up together,
        // which makes a full batch of three.
        world.Step(i % 3 == 0 ? 2 : 0);  // some go out alone, some share a batch
    }
    // Both halves are needed: an empty queue alone would not show that the last request is
    // finished.
    ASSERT_TRUE(StepUntil(world, [&] { return p.Queue().Size() == 0 && !p.Uploading(); }));
    EXPECT_EQ(Received(server), sent);

    // The batches are JSON arrays of whole events.
    const std::string last = server.LastRequest();
    EXPECT_NE(last.find("POST /collect"), std::string::npos);
    const auto batch = nlohmann::json::parse(last.substr(last.find("\r\n\r\n") + 4));
    EXPECT_EQ(batch.back()["version"], "1.4.2");
    EXPECT_EQ(batch.back()["installation"], p.InstallationId());
    // The last event has index 6, an even one, so it went out as a design event and carries no
    // progression status.
    EXPECT_EQ(batch.back()["kind"], "design");
    EXPECT_FALSE(batch.back().contains("status"));
}

TEST(AnalyticsUpload, WithTheServerDownTheyWaitAndArriveWhenItIsBack) {
    test::World world(Headless());
    int port = 0;
    // Binding picks a free port and puts its number in port; closing it again leaves an address
    // where connections are refused, and where the server can be started later.
    const int closed = test::BindLoopback(port);  // nobody listens here yet
    ASSERT_GE(closed, 0);
    close(closed);
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/collect";
    LogCapture log;
    AnalyticsProvider& p = Install(To(url));
    for (const char* name : {"a", "b", "c", "d"}) p.NewDesignEvent(name);

    StepFor(world, 400ms);
    // All four are still held after 0.4 s of failed tries: an event leaves the queue on an
    // accepted answer, not on an attempt.
    EXPECT_EQ(p.Queue().Size(), 4u);
    EXPECT_TRUE(log.Contains("upload failed"));
    EXPECT_GT(p.RetryDelay(), 0.05f);  // backing off

    // Back, but answering 503 twice: still nothing leaves the queue.
    int refusals = 2;
    test::LoopbackServer server(
        [&](const std::string&) { return refusals-- > 0 ? test::HttpResponse(503, "busy") : test::HttpResponse(204, ""); },
        port);
    p.NewDesignEvent("e");
    ASSERT_TRUE(StepUntil(world, [&] { return p.Queue().Size() == 0 && !p.Uploading(); }));
    // The first batch stays a, b, c through both refusals and is accepted the third time, so it is
    // listed three times. Then d and e go out together.
    EXPECT_EQ(Received(server), (std::vector<std::string>{"a", "b", "c", "a", "b", "c", "a", "b", "c", "d", "e"}));
    EXPECT_TRUE(log.Contains("answers again"));
}

TEST(AnalyticsUpload, AKillBetweenTwoEventsLosesNeither) {
    test::TempDir folder;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The child has its own copy of memory, so its event can reach the second run only through the
    // folder they share.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The first run: one event, then it is killed before it can do anything else.
        DataFolder::Set(folder.Path());
        AnalyticsProvider provider(To(""));
        provider.Initialize();
        provider.NewDesignEvent("before_kill");
        (void)!write(ready[1], "x", 1);
        // The child stays here until it is killed, so none of its destructors run and nothing can
        // be saved on the way out.
        for (;;) pause();
    }
    char byte = 0;
    // Blocks until the child has returned from recording its event, so the kill cannot come too
    // early.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Confirms that a signal ended the child and that it did not exit by itself.
    ASSERT_TRUE(WIFSIGNALED(status));
    close(ready[0]);
    close(ready[1]);

    // The next run, with the endpoint up.
    test::World world(Headless());
    DataFolder::Set(folder.Path());
    test::LoopbackServer server([](const std::string&) { return test::HttpResponse(200, "ok"); });
    AnalyticsProvider& p = Install(To(server.Url("/collect")));
    // Checked before any frame runs or any new event is added: this one can only have come from
    // the file.
    EXPECT_EQ(p.Queue().Size(), 1u);
    p.NewDesignEvent("after_kill");
    ASSERT_TRUE(StepUntil(world, [&] { return p.Queue().Size() == 0 && !p.Uploading(); }));
    EXPECT_EQ(Received(server), (std::vector<std::string>{"before_kill", "after_kill"}));
}

TEST(AnalyticsUpload, NoEndpointKeepsEverythingInTheQueueFile) {
    test::World world(Headless());
    AnalyticsProvider& p = Install(To(""));
    p.NewDesignEvent("x", 2.5f);
    p.NewProgressionEvent(ProgressionStatus::Fail, "m_1", 700);
    world.Step(5);
    ASSERT_EQ(p.Queue().Size(), 2u);
    const auto e = nlohmann::json::parse(p.Queue().Lines()[1]);
    EXPECT_EQ(e["status"], "fail");
    EXPECT_EQ(e["score"], 700);
    // 2.5 has an exact binary form, so it survives the way from float through the JSON text and
    // compares equal.
    EXPECT_EQ(nlohmann::json::parse(p.Queue().Lines()[0])["value"], 2.5);
    EXPECT_TRUE(std::filesystem::exists(DataFolder::Path() / "analytics.jsonl"));
}

}  // namespace
}  // namespace bf
