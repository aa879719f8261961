/*
 * Keeps the waiting events as a deque of lines and mirrors it in a file. Open reads the file back,
 * filters and trims it, and ends with a descriptor opened for appending. Append adds to both,
 * while the cap and DropFront shorten the deque first and then have the file written anew from it.
 * After Rewrite comes OpenForAppend: the rename puts a new file under the name, and the old
 * descriptor would go on writing to the replaced one.
 */
#include "engine/platform/analytics/AnalyticsQueue.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace bf {
namespace {

bool WriteAll(int fd, const char* data, std::size_t size) {
    // write may accept just part of the data, so the loop moves on by what was taken. EINTR means
    // a signal came before any byte was written, and the call is simply repeated.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool IsEventLine(const std::string& line) {
    // The last argument turns exceptions off: broken text gives a discarded value, which is no
    // object and so fails like a bare number or an array.
    const auto parsed = nlohmann::json::parse(line, nullptr, false);
    return parsed.is_object();
}

}  // namespace

AnalyticsQueue::~AnalyticsQueue() { Close(); }

void AnalyticsQueue::Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

bool AnalyticsQueue::Open(const std::filesystem::path& path, std::size_t cap) {
    Close();
    file = path;
    capacity = std::max<std::size_t>(1, cap);
    lines.clear();
    dropped = 0;
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (in) {
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    std::size_t bad = 0;
    std::istringstream split(text);
    for (std::string line; std::getline(split, line);) {
        if (line.empty()) continue;
        if (IsEventLine(line)) lines.push_back(std::move(line));
        else ++bad;
    }
    if (bad > 0) LogWarning("analytics: {} unreadable line(s) in {} dropped", bad, file.string());
    // A file that does not end a line (cut off mid-write) is written anew, or the next event
    // would be glued to the broken one.
    const bool clean = bad == 0 && (text.empty() || text.back() == '\n');
    // The file may hold more than the cap allows, for instance after the cap was lowered between
    // runs; it must then shrink along with the deque.
    const std::size_t before = lines.size();
    EnforceCapacity();
    if (!clean || lines.size() != before) Rewrite();
    OpenForAppend();
    return fd >= 0;
}

void AnalyticsQueue::OpenForAppend() {
    Close();
    fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) LogWarning("analytics: cannot open {}: {}; events are kept in memory only", file.string(), std::strerror(errno));
}

void AnalyticsQueue::Append(const std::string& line) {
    lines.push_back(line);
    if (lines.size() > capacity) {
        EnforceCapacity();
        Rewrite();
        OpenForAppend();
        return;
    }
    if (fd < 0) return;
    std::string record = line;
    record += '\n';
    if (!WriteAll(fd, record.data(), record.size()))
        LogWarning("analytics: cannot write to {}: {}", file.string(), std::strerror(errno));
}

void AnalyticsQueue::EnforceCapacity() {
    if (lines.size() <= capacity) return;
    // Drop a tenth more than needed, so that a full queue is not rewritten at every event.
    const std::size_t keep = std::max<std::size_t>(1, capacity - capacity / 10);
    // With a capacity of 10000 and 10001 lines, keep is 9000 and 1001 lines go. Below a capacity
    // of 10 the tenth rounds to zero and just the surplus goes.
    const std::size_t drop = lines.size() - keep;
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(drop));
    dropped += drop;
    LogWarning("analytics: the queue is full ({} events); the {} oldest were dropped", capacity, drop);
}

void AnalyticsQueue::DropFront(std::size_t count) {
    count = std::min(count, lines.size());
    if (count == 0) return;
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(count));
    Rewrite();
    OpenForAppend();
}

bool AnalyticsQueue::Rewrite() {
    if (file.empty()) return false;
    std::filesystem::path temp = file;
    temp += ".tmp";
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        LogWarning("analytics: cannot write {}: {}", temp.string(), std::strerror(errno));
        return false;
    }
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    bool ok = WriteAll(out, text.data(), text.size());
    // Each call stands left of the && so that it runs even after an earlier failure; the
    // descriptor is closed either way. Syncing before the rename keeps a half-written file from
    // taking the name.
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(temp, file, ec);
    if (!ok || ec) {
        LogWarning("analytics: cannot replace {}", file.string());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

void AnalyticsQueue::Sync() {
    if (fd >= 0) ::fsync(fd);
}

}  // namespace bf
