/*
 * Runs the callbacks of finished HTTP requests from SampleInput.
 */
#include "engine/platform/HttpSystem.h"

#include "engine/platform/Http.h"

namespace bf {

void HttpSystem::SampleInput() { Http::DeliverFinished(); }

}  // namespace bf
