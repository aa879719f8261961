#pragma once
// A tiny HTTP server on 127.0.0.1 for tests. The handler turns a request's path into the raw
// response; an empty response keeps the connection open without a word until the server stops.
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bf::test {

class LoopbackServer {
public:
    using Handler = std::function<std::string(const std::string& path)>;

    explicit LoopbackServer(Handler handler);
    // On a port of the caller's choice (one a server had before, to bring it back); 0 lets the
    // system pick.
    LoopbackServer(Handler handler, int port);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    // The last request as it arrived: request line, headers and the body its length names.
    std::string LastRequest() const;
    // Every request so far, as LastRequest gives them, in the order they arrived.
    std::vector<std::string> Requests() const;
    int Port() const { return port; }

private:
    bool WaitReadable(int fd);
    void ReadBody(int client, std::string& request);
    void Serve();

    Handler handler;
    int listener = -1, port = 0, stop[2] = {-1, -1};
    std::thread thread;
    mutable std::mutex lastMutex;
    std::string last;
    std::vector<std::string> all;
};

// A socket bound to 127.0.0.1 on a port the system picks (not listening: a closed port).
int BindLoopback(int& port);
// A socket bound to 127.0.0.1 on that port (reusable at once); -1 when it is taken.
int BindLoopbackOn(int port);

// A complete response with a length and Connection: close.
std::string HttpResponse(int status, const std::string& body, const std::string& headers = "");

}  // namespace bf::test
