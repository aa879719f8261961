#include "engine/platform/Http.h"

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace bf {
namespace {

std::atomic<long> defaultConnectMs{3000};
std::atomic<long> defaultTotalMs{5000};

constexpr long MaxRedirects = 5;

bool InitCurl() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ready;
}

struct Download {
    std::string* body;
    std::size_t limit;
    bool tooLarge = false;
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto& download = *static_cast<Download*>(user);
    std::size_t bytes = size * count;
    if (bytes > download.limit - download.body->size()) {
        download.tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    download.body->append(data, bytes);
    return bytes;
}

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

void Http::SetDefaultTimeouts(long connectMs, long totalMs) {
    if (connectMs >= 1) defaultConnectMs = connectMs;
    if (totalMs >= 1) defaultTotalMs = totalMs;
}

HttpResult Http::Get(const std::string& url, HttpOptions opts) {
    HttpResult result;
    if (!InitCurl()) {
        result.error = "libcurl could not be initialised";
        return result;
    }
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        result.error = "libcurl could not start a transfer";
        return result;
    }
    CURL* c = curl.get();
    char detail[CURL_ERROR_SIZE] = {};
    Download download{&result.body, opts.maxBodyBytes};

    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, opts.connectTimeoutMs > 0 ? opts.connectTimeoutMs : defaultConnectMs.load());
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, opts.totalTimeoutMs > 0 ? opts.totalTimeoutMs : defaultTotalMs.load());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, MaxRedirects);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(opts.maxBodyBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &download);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "bowfront");

    CURLcode rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
    if (download.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        result.error = "the response is larger than " + std::to_string(opts.maxBodyBytes) + " bytes";
    } else if (rc != CURLE_OK) {
        result.error = curl_easy_strerror(rc);
        if (detail[0]) result.error += std::string(": ") + detail;
    } else if (result.status < 200 || result.status >= 300) {
        result.error = "HTTP status " + std::to_string(result.status);
    } else {
        result.ok = true;
    }
    return result;
}

std::string Http::GetOrThrow(const std::string& url, HttpOptions opts) {
    HttpResult result = Get(url, opts);
    if (!result.ok) throw HttpError(url, result);
    return std::move(result.body);
}

}  // namespace bf
