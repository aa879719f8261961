/*
 * Serves HTTP requests one at a time on a background thread. Serve accepts a client, reads its
 * headers and body, records the request under a mutex, then sends what the handler returns for the
 * path. Each wait also watches a pipe, and the destructor writes to it to end the thread before
 * closing the descriptors.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <vector>

namespace bf::test {

// The port is left at zero so that the system picks one, and getsockname reads back the choice.
// The port argument is written only on success.
int BindLoopback(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return -1;
    port = ntohs(addr.sin_port);
    return fd;
}

int BindLoopbackOn(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    // Must come before bind, which could otherwise refuse a port whose earlier connections are
    // still in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    return fd;
}

LoopbackServer::LoopbackServer(Handler h) : LoopbackServer(std::move(h), 0) {}

LoopbackServer::LoopbackServer(Handler h, int wanted) : handler(std::move(h)) {
    if (wanted > 0) {
        listener = BindLoopbackOn(wanted);
        port = wanted;
    } else {
        listener = BindLoopback(port);
    }
    // On failure the thread is never started, which the destructor recognises by joinable() being
    // false.
    if (listener < 0 || listen(listener, 16) != 0 || pipe(stop) != 0) {
        ADD_FAILURE() << "cannot start the loopback server";
        return;
    }
    // Started last, because Serve uses the listener and the pipe at once.
    thread = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
    if (thread.joinable()) {
        (void)!write(stop[1], "x", 1);
        // The thread must end before the descriptors it polls are closed. A handler that is still
        // running delays this.
        thread.join();
    }
    for (int fd : {listener, stop[0], stop[1]})
        if (fd >= 0) close(fd);
}

// Waits until `fd` is readable; false once the server is told to stop.
bool LoopbackServer::WaitReadable(int fd) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stop[0], POLLIN, 0}};
    while (poll(fds, 2, -1) < 0) {
    }
    // The stop byte is never read, so once it is written every later wait returns false too, even
    // if data is ready.
    return !(fds[1].revents & POLLIN);
}

std::vector<std::string> LoopbackServer::Requests() const {
    std::lock_guard lock(lastMutex);
    return all;
}

std::string LoopbackServer::LastRequest() const {
    std::lock_guard lock(lastMutex);
    return last;
}

// Reads the rest of a request whose headers name a Content-Length.
void LoopbackServer::ReadBody(int client, std::string& request) {
    const std::size_t end = request.find("\r\n\r\n");
    if (end == std::string::npos) return;
    std::string headers = request.substr(0, end);
    // Header names are case-insensitive. Only this copy is lowered, so the recorded request stays
    // as it arrived.
    for (char& c : headers) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t at = headers.find("\r\ncontent-length:");
    if (at == std::string::npos) return;
    // The 17 skips the searched text: two characters of line break and 15 of "content-length:".
    // stoul passes over the space that follows.
    const std::size_t want = std::stoul(headers.substr(at + 17));
    char buffer[1024];
    // Counts body bytes that came with the headers: with end at 50 and a length of 10, reading
    // stops at 64 bytes.
    while (request.size() < end + 4 + want && WaitReadable(client)) {
        ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
    }
}

void LoopbackServer::Serve() {
    std::vector<int> silent;
    while (WaitReadable(listener)) {
        int client = accept(listener, nullptr, nullptr);
        if (client < 0) continue;
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos && WaitReadable(client)) {
            ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        ReadBody(client, request);
        {
            // Recorded before the handler runs, so a client holding its response can already find
            // the request. The lock is released first, so the handler may call LastRequest.
            std::lock_guard lock(lastMutex);
            last = request;
            all.push_back(request);
        }
        // For "GET /a HTTP/1.1" start is 4 and the next space is at 6, which gives "/a".
        std::size_t start = request.find(' ') + 1;
        std::string response = handler(request.substr(start, request.find(' ', start) - start));
        if (response.empty()) {
            silent.push_back(client);
            continue;
        }
        for (std::size_t sent = 0; sent < response.size();) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL keeps a client
            // that has hung up from raising SIGPIPE.
            ssize_t n = send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        close(client);
    }
    for (int fd : silent) close(fd);
}

// Extra headers must each end with a line break, since only the blank line's own is added after
// them.
std::string HttpResponse(int status, const std::string& body, const std::string& headers) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

}  // namespace bf::test
