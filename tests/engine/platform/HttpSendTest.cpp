// Http::Send: answers reach their callbacks on the main thread, at DeliverFinished, once each.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "engine/core/Log.h"
#include "engine/platform/Http.h"

namespace bf {
namespace {

using namespace std::chrono_literals;

std::string Site(const std::string& path) {
    if (path == "/hello") return test::HttpResponse(200, "hello from loopback");
    if (path == "/missing") return test::HttpResponse(404, "no such page");
    if (path == "/big") return test::HttpResponse(200, std::string(2000, 'b'));
    if (path == "/echo") return test::HttpResponse(201, "stored");
    if (path == "/silent") return "";
    if (path.rfind("/n/", 0) == 0) return test::HttpResponse(200, path.substr(3));
    return test::HttpResponse(400, "bad test request");
}

// Delivers until `count` callbacks ran or five seconds passed.
void DeliverUntil(const int& count, int want) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (count < want && std::chrono::steady_clock::now() < deadline) {
        Http::DeliverFinished();
        std::this_thread::sleep_for(1ms);
    }
}

// Sends one request and delivers until its answer came.
HttpResult SendAndWait(const HttpRequest& request) {
    int calls = 0;
    HttpResult got;
    Http::Send(request, [&](HttpResult r) {
        got = std::move(r);
        ++calls;
    });
    DeliverUntil(calls, 1);
    EXPECT_EQ(calls, 1);
    return got;
}

class HttpSendTest : public ::testing::Test {
protected:
    void TearDown() override {
        int none = 0;
        DeliverUntil(none, 0);
        EXPECT_EQ(Http::InFlight(), 0);
    }
    test::LoopbackServer server{&Site};
};

TEST_F(HttpSendTest, AnswerArrivesOnTheMainThreadOnlyWhenDelivered) {
    const auto mainThread = std::this_thread::get_id();
    int calls = 0;
    HttpResult got;
    std::thread::id calledOn;
    HttpRequest request;
    request.url = server.Url("/hello");
    Http::Send(request, [&](HttpResult r) {
        ++calls;
        got = std::move(r);
        calledOn = std::this_thread::get_id();
    });
    EXPECT_EQ(Http::InFlight(), 1);
    std::this_thread::sleep_for(200ms);  // the answer is in by now, but not yet handed over
    EXPECT_EQ(calls, 0);
    DeliverUntil(calls, 1);
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(got.ok) << got.error;
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "hello from loopback");
    EXPECT_EQ(calledOn, mainThread);
    EXPECT_EQ(Http::InFlight(), 0);
    EXPECT_EQ(Http::DeliverFinished(), 0);
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpSendTest, FailuresComeToTheCallbackWithTheirReason) {
    int closedPort = 0;
    const int fd = test::BindLoopback(closedPort);
    struct Case {
        std::string url;
        long status;
        const char* errorPart;
    };
    const std::vector<Case> cases = {
        {server.Url("/missing"), 404, "404"},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/x", 0, "onnect"},
        {server.Url("/big"), 200, "larger than 100 bytes"},
        {server.Url("/silent"), 0, "imeout"},
        {"file:///etc/passwd", 0, "rotocol"},
    };
    std::vector<HttpResult> results(cases.size());
    int calls = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        HttpRequest request;
        request.url = cases[i].url;
        request.options.maxBodyBytes = 100;
        request.options.totalTimeoutMs = 300;
        Http::Send(request, [&, i](HttpResult r) {
            results[i] = std::move(r);
            ++calls;
        });
    }
    DeliverUntil(calls, static_cast<int>(cases.size()));
    close(fd);
    ASSERT_EQ(calls, static_cast<int>(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].url);
        EXPECT_FALSE(results[i].ok);
        EXPECT_EQ(results[i].status, cases[i].status);
        EXPECT_NE(results[i].error.find(cases[i].errorPart), std::string::npos) << results[i].error;
    }
}

TEST_F(HttpSendTest, PostSendsItsBodyAndType) {
    HttpRequest request;
    request.url = server.Url("/echo");
    request.method = "POST";
    request.body = R"({"event":"level_won","level":3})";
    const HttpResult got = SendAndWait(request);
    EXPECT_TRUE(got.ok) << got.error;
    EXPECT_EQ(got.status, 201);
    const std::string seen = server.LastRequest();
    EXPECT_EQ(seen.rfind("POST /echo ", 0), 0u) << seen;
    EXPECT_NE(seen.find("Content-Type: application/json"), std::string::npos) << seen;
    EXPECT_NE(seen.find("\r\n\r\n" + request.body), std::string::npos) << seen;
}

TEST_F(HttpSendTest, ManyRequestsAnswerInOrderAndAThrowingCallbackHarmsNoOther) {
    LogCapture capture;
    std::vector<std::string> bodies;
    int calls = 0;
    for (int i = 0; i < 6; ++i) {
        HttpRequest request;
        request.url = server.Url("/n/" + std::to_string(i));
        Http::Send(request, [&, i](HttpResult r) {
            ++calls;
            bodies.push_back(r.body);
            if (i == 2) throw std::runtime_error("callback failed");
        });
    }
    EXPECT_EQ(Http::InFlight(), 6);
    DeliverUntil(calls, 6);
    EXPECT_EQ(bodies, (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
    EXPECT_TRUE(capture.Contains("callback failed"));
}

TEST_F(HttpSendTest, UnknownMethodIsRefusedThroughTheCallback) {
    HttpRequest request;
    request.url = server.Url("/hello");
    request.method = "DELETE";
    const HttpResult got = SendAndWait(request);
    EXPECT_FALSE(got.ok);
    EXPECT_NE(got.error.find("DELETE"), std::string::npos);
}

}  // namespace
}  // namespace bf
