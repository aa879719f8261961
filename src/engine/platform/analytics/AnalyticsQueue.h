#pragma once
// The events waiting for upload, one JSON object a line in a file of the data folder. Append
// writes the line to the file before it returns, so a killed game loses nothing it reported;
// the lines leave the file only when DropFront is told they were delivered. The queue is capped:
// past `capacity` the oldest lines go first, with a warning, so a dead endpoint never fills the
// disk.
#include <cstddef>
#include <deque>
#include <filesystem>
#include <string>

namespace bf {

class AnalyticsQueue {
public:
    AnalyticsQueue() = default;
    ~AnalyticsQueue();
    AnalyticsQueue(const AnalyticsQueue&) = delete;
    AnalyticsQueue& operator=(const AnalyticsQueue&) = delete;

    // Opens (creating) the file and reads what an earlier run left. Lines that are no JSON
    // object (a write cut off by a crash) are dropped with one warning. False when the file
    // cannot be opened; the queue then keeps its lines in memory only.
    bool Open(const std::filesystem::path& file, std::size_t capacity);
    void Close();

    // Adds one event, a JSON object without line breaks.
    void Append(const std::string& line);
    // Removes the `count` oldest lines (delivered).
    void DropFront(std::size_t count);
    // Makes the file's contents lasting (the app pauses or quits).
    void Sync();

    const std::deque<std::string>& Lines() const { return lines; }
    std::size_t Size() const { return lines.size(); }
    // Lines dropped by the cap since the queue opened.
    std::size_t Dropped() const { return dropped; }
    const std::filesystem::path& File() const { return file; }

private:
    // Writes the file anew from `lines`, replacing it in one step.
    bool Rewrite();
    void OpenForAppend();
    void EnforceCapacity();

    std::filesystem::path file;
    std::deque<std::string> lines;
    std::size_t capacity = 10000;
    std::size_t dropped = 0;
    int fd = -1;
};

}  // namespace bf
