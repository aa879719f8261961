#include "engine/core/Log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

namespace bf {
namespace {

std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}

spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        auto l = std::make_shared<spdlog::logger>("bowfront", console);
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        l->set_level(spdlog::level::debug);
        return l;
    }();
    return *logger;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return spdlog::level::debug;
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void LogMessage(LogLevel level, std::string_view message) {
    for (LogCapture* capture : Captures()) capture->records.push_back({level, std::string(message)});
    Logger().log(ToSpd(level), "{}", message);
}

namespace {
std::shared_ptr<spdlog::sinks::sink>& FileSink() {
    static std::shared_ptr<spdlog::sinks::sink> sink;
    return sink;
}
}  // namespace

void StopLoggingToFile() {
    auto& sinks = Logger().sinks();
    if (FileSink()) sinks.erase(std::remove(sinks.begin(), sinks.end(), FileSink()), sinks.end());
    FileSink().reset();
}

void LogToFile(const std::string& path, size_t maxBytes, size_t keptFiles) {
    StopLoggingToFile();
    try {
        // The log grows to maxBytes, then becomes <name>.1.log (the older ones shift up) and a
        // fresh one starts; rotating when opened gives each run a log of its own.
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, maxBytes, keptFiles, true);
        sink->set_level(spdlog::level::debug);
        Logger().sinks().push_back(sink);
        // Each line reaches the file as it is logged: a game that is killed or crashes keeps
        // its last words, and the lines are few.
        Logger().flush_on(spdlog::level::debug);
        FileSink() = sink;
    } catch (const spdlog::spdlog_ex& e) {
        LogWarning("cannot write the log file {}: {}", path, e.what());
    }
}

void SetConsoleLogLevel(LogLevel level) {
    auto& sinks = Logger().sinks();
    if (!sinks.empty()) sinks.front()->set_level(ToSpd(level));
}

LogCapture::LogCapture() { Captures().push_back(this); }

LogCapture::~LogCapture() {
    auto& c = Captures();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

std::vector<std::string> LogCapture::Errors() const {
    std::vector<std::string> out;
    for (const auto& r : records)
        if (r.level == LogLevel::Error) out.push_back(r.message);
    return out;
}

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(records.begin(), records.end(),
                       [&](const LogRecord& r) { return r.message.find(text) != std::string::npos; });
}

}  // namespace bf
