#pragma once
// Logging for the engine and the game. Tests capture what is logged with LogCapture.
#include <spdlog/fmt/fmt.h>

#include <string>
#include <string_view>
#include <vector>

namespace bf {

enum class LogLevel { Debug, Info, Warning, Error };

void LogMessage(LogLevel level, std::string_view message);

// Formats on the stack (lines of up to 500 characters) so that a warning in the middle of a
// mission adds no heap allocation of its own.
template <class... Args>
void LogFormatted(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
    fmt::memory_buffer text;
    fmt::format_to(fmt::appender(text), format, std::forward<Args>(args)...);
    LogMessage(level, std::string_view(text.data(), text.size()));
}

template <class... Args>
void LogInfo(fmt::format_string<Args...> format, Args&&... args) {
    LogFormatted(LogLevel::Info, format, std::forward<Args>(args)...);
}
template <class... Args>
void LogWarning(fmt::format_string<Args...> format, Args&&... args) {
    LogFormatted(LogLevel::Warning, format, std::forward<Args>(args)...);
}
template <class... Args>
void LogError(fmt::format_string<Args...> format, Args&&... args) {
    LogFormatted(LogLevel::Error, format, std::forward<Args>(args)...);
}
template <class... Args>
void LogDebug(fmt::format_string<Args...> format, Args&&... args) {
    LogFormatted(LogLevel::Debug, format, std::forward<Args>(args)...);
}

// Sends the log to a file as well as to the console (the data folder's log). The file is
// rotated: it starts afresh for each run and whenever it reaches maxBytes, and the keptFiles
// before it stay beside it as <name>.1.log, <name>.2.log, ... (the oldest is dropped).
// A second call switches to the new file.
void LogToFile(const std::string& path, size_t maxBytes = 1024 * 1024, size_t keptFiles = 3);
// Closes the log file; the console log goes on.
void StopLoggingToFile();
// Below this level nothing reaches the console (files and captures get everything).
void SetConsoleLogLevel(LogLevel level);

struct LogRecord {
    LogLevel level;
    std::string message;
};

// While alive, records every message logged. Captures nest; each sees everything.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogRecord>& Records() const { return records; }
    std::vector<std::string> Errors() const;
    bool Contains(std::string_view text) const;
    void Clear() { records.clear(); }

private:
    friend void LogMessage(LogLevel, std::string_view);
    std::vector<LogRecord> records;
};

}  // namespace bf
