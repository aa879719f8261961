#pragma once
// Internal to the platform module: the hand-over of finished requests to the main thread.
#include "engine/platform/Http.h"

namespace bf {

// Starts libcurl once (desktop); worker threads call into it only after the main thread did.
bool InitCurl();
// A request was started; its callback will be queued by HttpFinished.
void HttpStarted();
// A request ended (any thread): its callback runs at the next Http::DeliverFinished.
void HttpFinished(HttpCallback done, HttpResult result);

}  // namespace bf
