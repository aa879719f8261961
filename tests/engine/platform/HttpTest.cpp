#include "engine/platform/Http.h"

#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace bf {
namespace {

using Clock = std::chrono::steady_clock;

// Serves /hello, /missing (404), /broken (500), /redirect/N (N hops to /hello), /to-file,
// /big and /big-unsized (a body of 2000 bytes, with and without its length), /silent.
std::string Site(const std::string& path) {
    if (path == "/hello") return test::HttpResponse(200, "hello from loopback");
    if (path == "/missing") return test::HttpResponse(404, "no such page");
    if (path == "/broken") return test::HttpResponse(500, "oops");
    if (path.rfind("/redirect/", 0) == 0) {
        int hops = std::stoi(path.substr(10));
        return test::HttpResponse(302, "", "Location: " + (hops > 1 ? "/redirect/" + std::to_string(hops - 1) : "/hello") + "\r\n");
    }
    if (path == "/to-file") return test::HttpResponse(302, "", "Location: file:///etc/passwd\r\n");
    if (path == "/big") return test::HttpResponse(200, std::string(2000, 'b'));
    if (path == "/big-unsized") return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(2000, 'b');
    if (path == "/silent") return "";
    return test::HttpResponse(400, "bad test request");
}

class HttpTest : public ::testing::Test {
protected:
    test::LoopbackServer server{&Site};
};

TEST_F(HttpTest, ReturnsTheBody) {
    HttpResult result = Http::Get(server.Url("/hello"));
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, "hello from loopback");
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(Http::GetOrThrow(server.Url("/hello")), "hello from loopback");
}

TEST_F(HttpTest, ErrorStatusFails) {
    for (auto [path, status] : {std::pair{"/missing", 404L}, std::pair{"/broken", 500L}}) {
        HttpResult result = Http::Get(server.Url(path));
        EXPECT_FALSE(result.ok) << path;
        EXPECT_EQ(result.status, status);
        EXPECT_NE(result.error.find(std::to_string(status)), std::string::npos) << result.error;
    }
}

TEST_F(HttpTest, GetOrThrowNamesTheUrlAndTheCause) {
    const std::string url = server.Url("/missing");
    try {
        Http::GetOrThrow(url);
        FAIL() << "no HttpError";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.Status(), 404);
        EXPECT_NE(std::string(e.what()).find(url), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("404"), std::string::npos) << e.what();
    }
}

TEST(Http, ErrorsHideCredentialsInTheUrl) {
    try {
        Http::GetOrThrow("http://player:hunter2@127.0.0.1:1/x");
        FAIL() << "no HttpError";
    } catch (const HttpError& e) {
        EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("127.0.0.1:1/x"), std::string::npos) << e.what();
    }
}

TEST_F(HttpTest, FollowsUpToFiveRedirects) {
    HttpResult five = Http::Get(server.Url("/redirect/5"));
    EXPECT_TRUE(five.ok) << five.error;
    EXPECT_EQ(five.body, "hello from loopback");
    HttpResult six = Http::Get(server.Url("/redirect/6"));
    EXPECT_FALSE(six.ok);
    EXPECT_NE(six.body, "hello from loopback");
}

TEST_F(HttpTest, RefusesSchemesOtherThanHttp) {
    for (const std::string& url : {std::string("file:///etc/passwd"), std::string("ftp://127.0.0.1/"),
                                   "dict://" + server.Url("/").substr(7), server.Url("/to-file")}) {
        HttpResult result = Http::Get(url);
        EXPECT_FALSE(result.ok) << url;
        EXPECT_EQ(result.body.find("root:"), std::string::npos) << url;
        EXPECT_FALSE(result.error.empty()) << url;
    }
}

TEST_F(HttpTest, ResponsesOverTheCapFail) {
    for (const char* path : {"/big", "/big-unsized"}) {
        HttpResult capped = Http::Get(server.Url(path), {.maxBodyBytes = 1000});
        EXPECT_FALSE(capped.ok) << path;
        EXPECT_NE(capped.error.find("larger than 1000 bytes"), std::string::npos) << capped.error;
        HttpResult fits = Http::Get(server.Url(path), {.maxBodyBytes = 2000});
        EXPECT_TRUE(fits.ok) << path << ": " << fits.error;
        EXPECT_EQ(fits.body.size(), 2000u);
    }
}

TEST_F(HttpTest, ClosedPortFailsQuickly) {
    int port = 0;
    int fd = test::BindLoopback(port);
    ASSERT_GE(fd, 0);
    close(fd);  // nothing listens there now
    auto start = Clock::now();
    HttpResult result = Http::Get("http://127.0.0.1:" + std::to_string(port) + "/");
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(result.error.empty());
}

TEST_F(HttpTest, SilentServerFailsWithinTheTotalTimeout) {
    auto start = Clock::now();
    HttpResult result = Http::Get(server.Url("/silent"), {.totalTimeoutMs = 300});
    auto elapsed = Clock::now() - start;
    EXPECT_FALSE(result.ok);
    EXPECT_GE(elapsed, std::chrono::milliseconds(250));
    EXPECT_LT(elapsed, std::chrono::seconds(2));

    // The process-wide default applies where the options leave the timeout alone.
    Http::SetDefaultTimeouts(3000, 300);
    start = Clock::now();
    result = Http::Get(server.Url("/silent"));
    elapsed = Clock::now() - start;
    Http::SetDefaultTimeouts(3000, 5000);
    EXPECT_FALSE(result.ok);
    EXPECT_LT(elapsed, std::chrono::seconds(2));
}

}  // namespace
}  // namespace bf
