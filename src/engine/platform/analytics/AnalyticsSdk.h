#pragma once
// The analytics the game reports to: started once, then design events (a name, optionally a
// value) and progression events (start, complete or fail of one named progression, optionally
// with a score). Our provider (AnalyticsProvider) implements it; a real service's SDK can stand
// behind the same class (see the README's developer notes).
#include <string>

namespace bf {

enum class ProgressionStatus { Start, Complete, Fail };

class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;
    virtual void Initialize() = 0;
    virtual void NewDesignEvent(const std::string& eventName) = 0;
    virtual void NewDesignEvent(const std::string& eventName, float eventValue) = 0;
    virtual void NewProgressionEvent(ProgressionStatus status, const std::string& progression) = 0;
    virtual void NewProgressionEvent(ProgressionStatus status, const std::string& progression, int score) = 0;
    // The app pauses or quits: whatever is buffered is made lasting.
    virtual void Flush() {}
    // Once a frame on the main thread, for uploads and retries.
    virtual void Pump() {}
};

}  // namespace bf
