#pragma once
// Blocking HTTP GET on libcurl for small text fetches (the version check and the like).
// Timeouts are always set, only http and https are spoken (also across redirects), and a
// response is capped in size. Call it off the frame: it blocks for up to the total timeout.
#include <cstddef>
#include <stdexcept>
#include <string>

namespace bf {

struct HttpOptions {
    long connectTimeoutMs = 0;            // milliseconds; 0 takes the process default (3000)
    long totalTimeoutMs = 0;              // milliseconds; 0 takes the process default (5000)
    std::size_t maxBodyBytes = 4u << 20;  // bytes; a longer response fails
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

class Http {
public:
    static HttpResult Get(const std::string& url, HttpOptions opts = {});
    // The body of a successful GET; throws HttpError naming the URL and the cause otherwise.
    static std::string GetOrThrow(const std::string& url, HttpOptions opts = {});
    // The timeouts used where HttpOptions leaves them at 0. Values below 1 ms are ignored.
    static void SetDefaultTimeouts(long connectMs, long totalMs);
};

}  // namespace bf
