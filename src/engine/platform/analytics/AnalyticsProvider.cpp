/*
 * Turns each event into one JSON line in the queue and sends queued lines to the endpoint, one
 * batch at a time. Initialize must come first, because Record and Pump do nothing without it. Pump
 * starts an upload when none is under way and the retry time has passed; the answer comes back to
 * Delivered, which either removes the batch from the front of the queue or leaves it there and
 * sets a later retry. inFlight and uploadSerial tie an answer to the events it covers.
 */
#include "engine/platform/analytics/AnalyticsProvider.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Http.h"

namespace bf {
namespace {

constexpr const char* kInstallationFile = "analytics-installation";

// Two digits for each byte, high half first: 0xa7 gives "a7", so 16 bytes give the 32 characters
// IsHexId asks for.
std::string RandomHex(std::size_t bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::random_device device;
    std::string out;
    for (std::size_t i = 0; i < bytes; ++i) {
        const unsigned v = device() & 0xffu;
        out += digits[v >> 4];
        out += digits[v & 15];
    }
    return out;
}

bool IsHexId(const std::string& s) {
    return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// The installation's id, made once and kept in the data folder.
std::string LoadInstallationId(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kInstallationFile;
    std::string id;
    if (std::ifstream in(file); in) std::getline(in, id);
    // A missing, empty or damaged file fails this test and gets a new id.
    if (IsHexId(id)) return id;
    id = RandomHex(16);
    // Written beside the real file and renamed over it, so that the id file is not left half
    // written under its own name.
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << id << '\n';
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) LogWarning("analytics: cannot keep the installation id in {}: {}", file.string(), ec.message());
    return id;
}

std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The part below a second, padded to three digits in the text: 45 ms becomes .045Z.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03dZ", text, static_cast<int>(ms));
    return out;
}

const char* StatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    return "start";
}

}  // namespace

AnalyticsProvider::AnalyticsProvider(AnalyticsSettings s)
    : settings(std::move(s)), alive(std::make_shared<AnalyticsProvider*>(this)) {}

// Answers may arrive after this point; a callback that finds the token gone or emptied drops its
// result.
AnalyticsProvider::~AnalyticsProvider() {
    *alive = nullptr;
    queue.Sync();
}

void AnalyticsProvider::Initialize() {
    if (initialized) return;
    const std::filesystem::path folder = DataFolder::Path();
    queue.Open(folder / settings.file, settings.maxQueued);
    installation = LoadInstallationId(folder);
    session = RandomHex(8);
    retryDelay = settings.firstRetrySeconds;
    initialized = true;
}

void AnalyticsProvider::NewDesignEvent(const std::string& name) { Record("design", name, nullptr, nullptr, nullptr); }

void AnalyticsProvider::NewDesignEvent(const std::string& name, float value) {
    const double v = value;
    Record("design", name, nullptr, &v, nullptr);
}

void AnalyticsProvider::NewProgressionEvent(ProgressionStatus status, const std::string& progression) {
    Record("progression", progression, StatusName(status), nullptr, nullptr);
}

void AnalyticsProvider::NewProgressionEvent(ProgressionStatus status, const std::string& progression, int score) {
    Record("progression", progression, StatusName(status), nullptr, &score);
}

// Null pointers mean that the event has no such field, which keeps a score of 0 apart from no
// score.
void AnalyticsProvider::Record(const char* kind, const std::string& name, const char* status, const double* value,
                               const int* score) {
    if (!initialized) return;
    nlohmann::json e;
    // The id uses the number before the next line raises it. It is stored in the line, so a batch
    // sent again carries the same ids.
    e["id"] = session + "-" + std::to_string(sequence);
    e["seq"] = sequence++;
    e["session"] = session;
    e["installation"] = installation;
    e["time"] = UtcNow();
    e["version"] = settings.appVersion;
    if (!settings.build.empty()) e["build"] = settings.build;
    if (!settings.gameKey.empty()) e["gameKey"] = settings.gameKey;
    e["kind"] = kind;
    if (status) e["status"] = status;
    e["name"] = name;
    // JSON has no NaN or infinity, so such a value is left out.
    if (value && std::isfinite(*value)) e["value"] = *value;
    if (score) e["score"] = *score;
    const std::size_t droppedBefore = queue.Dropped();
    // Replacement characters keep a name with broken UTF-8 from throwing.
    queue.Append(e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    // Events dropped by the cap may belong to the batch on its way: it shrinks by as many.
    const std::size_t lost = queue.Dropped() - droppedBefore;
    inFlight = lost >= inFlight ? 0 : inFlight - lost;
}

void AnalyticsProvider::Flush() {
    queue.Sync();
    DataFolder::Persist();
}

void AnalyticsProvider::Pump() {
    if (!initialized || settings.endpoint.empty() || inFlight > 0 || queue.Size() == 0) return;
    if (Clock::now() < nextTry) return;
    Upload();
}

// Copies the lines without removing them, so a failed batch is still queued. Lines a, b and c
// become [a,b,c].
void AnalyticsProvider::Upload() {
    const std::size_t count = std::min(settings.batchSize, queue.Size());
    std::string body = "[";
    for (std::size_t i = 0; i < count; ++i) {
        if (i) body += ',';
        body += queue.Lines()[i];
    }
    body += ']';
    HttpRequest request;
    request.url = settings.endpoint;
    request.method = "POST";
    request.body = std::move(body);
    request.options.maxBodyBytes = 64u << 10;
    inFlight = count;
    const uint64_t serial = ++uploadSerial;
    std::weak_ptr<AnalyticsProvider*> token = alive;
    Http::Send(std::move(request), [token, serial](HttpResult result) {
        auto held = token.lock();
        if (!held || !*held) return;
        (*held)->Delivered(serial, result.ok, result.status, result.error);
    });
}

void AnalyticsProvider::Delivered(uint64_t serial, bool ok, long status, const std::string& error) {
    // Record can shrink inFlight to 0 while a request is still out, and Pump may then start
    // another; the older answer must not remove the newer batch.
    if (serial != uploadSerial) return;
    const std::size_t count = inFlight;
    inFlight = 0;
    if (ok) {
        queue.DropFront(count);
        if (failing) LogInfo("analytics: the endpoint answers again; {} event(s) still queued", queue.Size());
        failing = false;
        retryDelay = settings.firstRetrySeconds;
        // Clears the wait, so the next Pump may send the next batch at once.
        nextTry = {};
        return;
    }
    // One line when the endpoint starts failing, not one per retry.
    if (!failing) LogWarning("analytics: upload failed ({}); retrying with back-off", status ? "HTTP " + std::to_string(status) : error);
    failing = true;
    nextTry = Clock::now() + std::chrono::milliseconds(static_cast<long long>(retryDelay * 1000));
    // The wait just used is doubled for next time, up to the cap: with a first wait of 5 and a cap
    // of 60, retries wait 5, 10, 20, 40, 60 and 60.
    retryDelay = std::min(settings.maxRetrySeconds, retryDelay * 2);
}

}  // namespace bf
