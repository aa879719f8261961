#pragma once
// HTTP for small text transfers (the version check, the analytics upload and the like).
// Timeouts are always set, only http and https are spoken (also across redirects), and a
// response is capped in size.
//
// Send() works everywhere and never blocks: the answer comes to a callback on the main thread,
// at the start of a later frame (libcurl on a worker thread on the desktop, the browser's fetch
// on the web). Get() blocks for up to the total timeout and exists for the desktop only; in the
// browser it fails at once.
#include <atomic>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>

namespace bf {

struct HttpOptions {
    long connectTimeoutMs = 0;            // milliseconds; 0 takes the process default (3000)
    long totalTimeoutMs = 0;              // milliseconds; 0 takes the process default (5000)
    std::size_t maxBodyBytes = 4u << 20;  // bytes; a longer response fails
    const std::atomic<bool>* abort = nullptr;  // the transfer stops soon after this turns true
};

struct HttpRequest {
    std::string url;
    std::string method = "GET";  // GET or POST
    std::string body;            // sent with POST
    std::string contentType = "application/json";
    HttpOptions options;
};

struct HttpResult {
    bool ok = false;    // a 2xx answer arrived whole
    long status = 0;    // the HTTP status, 0 when no answer came
    std::string body;
    std::string error;  // why it failed; empty when ok
};

class HttpError : public std::runtime_error {
public:
    HttpError(const std::string& url, const HttpResult& result);
    long Status() const { return status; }

private:
    long status;
};

using HttpCallback = std::function<void(HttpResult)>;

class Http {
public:
    // Starts the request and returns at once. `done` runs on the main thread from
    // DeliverFinished(), exactly once, unless the program ends first.
    static void Send(HttpRequest request, HttpCallback done);
    // Runs the callbacks of the requests that finished (the engine calls it every frame); how
    // many ran.
    static int DeliverFinished();
    // Requests sent whose callbacks have not run yet.
    static int InFlight();

    // Blocking forms (desktop only).
    static HttpResult Request(const HttpRequest& request);
    static HttpResult Get(const std::string& url, HttpOptions opts = {});
    // The body of a successful GET; throws HttpError naming the URL and the cause otherwise.
    static std::string GetOrThrow(const std::string& url, HttpOptions opts = {});
    // The timeouts used where HttpOptions leaves them at 0. Values below 1 ms are ignored.
    static void SetDefaultTimeouts(long connectMs, long totalMs);
    // The timeouts a request with these options uses.
    static long ConnectTimeoutMs(const HttpOptions& opts);
    static long TotalTimeoutMs(const HttpOptions& opts);
};

}  // namespace bf
