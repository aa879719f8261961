#pragma once
// Our analytics provider: each event becomes a JSON line (name, kind, value or score, the time,
// the app's version and a random id of this installation) appended to the queue file before
// the call returns. With an endpoint, the queue is POSTed in batches (a JSON array) by the
// engine's Http off the main thread; a batch leaves the queue only after a 2xx answer, and a
// failure waits and retries with a doubling delay.
#include <chrono>
#include <memory>
#include <string>

#include "engine/platform/analytics/AnalyticsQueue.h"
#include "engine/platform/analytics/AnalyticsSdk.h"
#include "engine/platform/analytics/AnalyticsSettings.h"

namespace bf {

class AnalyticsProvider : public AnalyticsSdk {
public:
    using Clock = std::chrono::steady_clock;

    explicit AnalyticsProvider(AnalyticsSettings settings = AnalyticsSettings::FromProject());
    ~AnalyticsProvider() override;

    // Opens the queue in the data folder and reads (or makes) the installation's id. Events sent
    // before it are not recorded.
    void Initialize() override;
    void NewDesignEvent(const std::string& eventName) override;
    void NewDesignEvent(const std::string& eventName, float eventValue) override;
    void NewProgressionEvent(ProgressionStatus status, const std::string& progression) override;
    void NewProgressionEvent(ProgressionStatus status, const std::string& progression, int score) override;
    void Flush() override;
    void Pump() override;

    bool IsInitialized() const { return initialized; }
    const AnalyticsQueue& Queue() const { return queue; }
    const std::string& InstallationId() const { return installation; }
    bool Uploading() const { return inFlight > 0; }
    // Seconds the next retry waits after a failure.
    float RetryDelay() const { return retryDelay; }

private:
    void Record(const char* kind, const std::string& name, const char* status, const double* value, const int* score);
    void Upload();
    void Delivered(uint64_t upload, bool ok, long status, const std::string& error);

    AnalyticsSettings settings;
    AnalyticsQueue queue;
    bool initialized = false;
    std::string installation, session;
    uint64_t sequence = 0;
    std::size_t inFlight = 0;   // events of the batch being uploaded
    uint64_t uploadSerial = 0;  // which batch an answer belongs to
    float retryDelay = 0;
    bool failing = false;
    Clock::time_point nextTry{};
    // Answers that come after this provider is gone find the token expired.
    std::shared_ptr<AnalyticsProvider*> alive;
};

}  // namespace bf
