// Blocking transfers on libcurl (the desktop).
#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "engine/platform/Http.h"
#include "engine/platform/HttpDelivery.h"

namespace bf {

// May be called from several threads and repeatedly: call_once runs the initialisation once and
// makes other callers wait for it. A failure is remembered, not retried.
bool InitCurl() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ready;
}

namespace {

constexpr long MaxRedirects = 5;

// What Collect works on. body points into the HttpResult of Request(), which outlives the
// transfer.
struct Download {
    std::string* body;
    std::size_t limit;
    bool tooLarge = false;
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto& download = *static_cast<Download*>(user);
    std::size_t bytes = size * count;
    // Compares with the room left instead of adding, so nothing can overflow; the body never grows
    // past the limit, so the subtraction cannot wrap. With a limit of 10 and 8 bytes held, 2 more
    // fit and 3 stop the transfer.
    if (bytes > download.limit - download.body->size()) {
        download.tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    download.body->append(data, bytes);
    return bytes;
}

// curl calls this repeatedly during a transfer; a non-zero answer ends it with
// CURLE_ABORTED_BY_CALLBACK, which Request() reports as cancelled.
int StopWhenAborted(void* abort, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(abort)->load() ? 1 : 0;
}

}  // namespace

// Failures are reported in result.error. A failed result may still carry a body, such as the page
// sent with a 404.
HttpResult Http::Request(const HttpRequest& request) {
    const std::string& url = request.url;
    const HttpOptions& opts = request.options;
    HttpResult result;
    if (request.method != "GET" && request.method != "POST") {
        result.error = "unsupported method " + request.method;
        return result;
    }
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
    // Keeps curl from using signals for its timeouts, since this can run on a worker thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs(opts));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, TotalTimeoutMs(opts));
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, MaxRedirects);
    // Refuses a response early when the server announces its length; Collect enforces the same
    // limit when it does not.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(opts.maxBodyBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &download);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "bowfront");
    // curl keeps only a pointer to the header list, so the list has to live until the transfer is
    // over.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
    if (request.method == "POST") {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // Not copied by curl either: request.body must stay unchanged until curl_easy_perform
        // returns.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        headers.reset(curl_slist_append(nullptr, ("Content-Type: " + request.contentType).c_str()));
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    }
    if (opts.abort) {
        // curl calls the progress function only when NOPROGRESS is switched off.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &StopWhenAborted);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, opts.abort);
    }

    CURLcode rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
    // The specific causes come first: a body stopped by Collect reaches rc as a plain write error,
    // which would hide the real reason.
    if (rc == CURLE_ABORTED_BY_CALLBACK) {
        result.error = "cancelled";
    } else if (download.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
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

}  // namespace bf
