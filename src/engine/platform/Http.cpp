/*
 * Holds the parts of HTTP that do not depend on how a transfer is carried out: the process-wide
 * default timeouts and the GET forms that wrap Request(). The defaults are atomics, so they can be
 * changed while other threads start requests.
 */
#include "engine/platform/Http.h"

#include <atomic>

namespace bf {
namespace {

std::atomic<long> defaultConnectMs{3000};
std::atomic<long> defaultTotalMs{5000};

// The URL as it may appear in messages: without a user name or password.
std::string Redacted(const std::string& url) {
    std::size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    std::size_t end = url.find_first_of("/?#", start);
    std::size_t at = url.rfind('@', end == std::string::npos ? url.size() : end);
    if (at == std::string::npos || at < start) return url;
    return url.substr(0, start) + "***@" + url.substr(at + 1);
}

}  // namespace

HttpError::HttpError(const std::string& url, const HttpResult& result)
    : std::runtime_error("GET " + Redacted(url) + " failed: " + result.error), status(result.status) {}

long Http::ConnectTimeoutMs(const HttpOptions& opts) {
    return opts.connectTimeoutMs > 0 ? opts.connectTimeoutMs : defaultConnectMs.load();
}

long Http::TotalTimeoutMs(const HttpOptions& opts) {
    return opts.totalTimeoutMs > 0 ? opts.totalTimeoutMs : defaultTotalMs.load();
}

void Http::SetDefaultTimeouts(long connectMs, long totalMs) {
    if (connectMs >= 1) defaultConnectMs = connectMs;
    if (totalMs >= 1) defaultTotalMs = totalMs;
}

HttpResult Http::Get(const std::string& url, HttpOptions opts) {
    HttpRequest request;
    request.url = url;
    request.options = opts;
    return Request(request);
}

std::string Http::GetOrThrow(const std::string& url, HttpOptions opts) {
    HttpResult result = Get(url, opts);
    if (!result.ok) throw HttpError(url, result);
    return std::move(result.body);
}

}  // namespace bf
