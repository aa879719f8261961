#pragma once
// How our analytics provider stores and uploads, from /services/analytics in assets/project.json.
// With no endpoint (the default) events only gather in the queue file.
#include <cstddef>
#include <string>

namespace bf {

struct AnalyticsSettings {
    std::string endpoint;                  // http(s) address the batches are POSTed to; "" uploads nothing
    std::string file = "analytics.jsonl";  // the queue, a file name in the data folder
    std::string gameKey;                   // sent with every event
    std::string build;                     // sent with every event
    std::string appVersion;                // the game's version, sent with every event
    std::size_t maxQueued = 10000;         // events kept at most; the oldest go first
    std::size_t batchSize = 50;            // events per upload
    float firstRetrySeconds = 2;           // seconds before the first retry, doubling each time
    float maxRetrySeconds = 300;           // seconds: the longest wait between retries

    static AnalyticsSettings FromProject();
};

}  // namespace bf
