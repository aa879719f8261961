// Requests in the browser go through its fetch machinery (the server must allow the page's
// origin). Their callbacks come on the main thread between frames and are queued like the
// desktop's. Nothing in the browser may block the frame, so the blocking forms fail at once.
#include <emscripten/fetch.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/platform/HttpDelivery.h"

namespace bf {
namespace {

// What one request needs until its callback comes. It lives on the heap and travels as the fetch's
// userData, because the attributes point into its strings and header list after Send has returned.
struct Pending {
    HttpCallback done;
    std::size_t maxBodyBytes;
    std::string method, body, contentType;
    const char* headers[3];
};

void Finish(emscripten_fetch_t* fetch, bool transferred) {
    // Takes back the ownership Send released, so the request is freed on every path out of here.
    std::unique_ptr<Pending> p(static_cast<Pending*>(fetch->userData));
    HttpResult result;
    result.status = fetch->status;
    // Status 0 means that no HTTP answer came. A 404 also arrives through onerror but has a
    // status, so it passes on to the last branch and is reported as "HTTP status 404".
    if (!transferred && fetch->status == 0) {
        result.error = "the request did not reach the server (network, timeout or CORS)";
    } else if (static_cast<std::size_t>(fetch->numBytes) > p->maxBodyBytes) {
        result.error = "the response is larger than " + std::to_string(p->maxBodyBytes) + " bytes";
    } else {
        result.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        if (result.status >= 200 && result.status < 300) result.ok = true;
        else result.error = "HTTP status " + std::to_string(result.status);
        if (!result.ok) result.body.clear();
    }
    // Closing frees the response data, so it has to wait until the status and body are copied into
    // result.
    emscripten_fetch_close(fetch);
    HttpFinished(std::move(p->done), std::move(result));
}

}  // namespace

void Http::Send(HttpRequest request, HttpCallback done) {
    HttpStarted();
    // HttpStarted has already been called, so this early way out must reach HttpFinished too, and
    // the caller still gets its callback.
    if (request.method != "GET" && request.method != "POST") {
        HttpResult result;
        result.error = "unsupported method " + request.method;
        HttpFinished(std::move(done), std::move(result));
        return;
    }
    auto p = std::make_unique<Pending>();
    p->done = std::move(done);
    p->maxBodyBytes = request.options.maxBodyBytes;
    p->method = request.method;
    p->body = std::move(request.body);
    p->contentType = request.contentType;
    p->headers[0] = "Content-Type";
    // Taken from the string inside the heap object, which stays where it is when the unique_ptr
    // gives it up. The list holds name and value in turn and ends with a null.
    p->headers[1] = p->contentType.c_str();
    p->headers[2] = nullptr;

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // The init call zeroed the array, so leaving its last byte untouched keeps the name
    // terminated.
    std::strncpy(attr.requestMethod, p->method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(TotalTimeoutMs(request.options));
    if (p->method == "POST") {
        attr.requestData = p->body.data();
        attr.requestDataSize = p->body.size();
        attr.requestHeaders = p->headers;
    }
    attr.onsuccess = [](emscripten_fetch_t* f) { Finish(f, true); };
    attr.onerror = [](emscripten_fetch_t* f) { Finish(f, false); };
    // From here on Finish owns the object; Send must not touch p again.
    attr.userData = p.release();
    emscripten_fetch(&attr, request.url.c_str());
}

HttpResult Http::Request(const HttpRequest&) {
    HttpResult result;
    result.error = "a blocking request cannot be made in the browser; use Http::Send";
    return result;
}

}  // namespace bf
