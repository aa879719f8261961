#pragma once
// Delivers the answers of Http::Send at the start of each frame, before input is read.
#include "engine/core/EngineSystem.h"

namespace bf {

class HttpSystem : public EngineSystem {
public:
    void SampleInput() override;
};

}  // namespace bf
