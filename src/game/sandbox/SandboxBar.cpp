/*
 * Derives an image's fill from game time: with a period of 4 it is full at 2 s and empty again at
 * 4 s.
 */
#include "game/sandbox/SandboxBar.h"

#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace bf {

void SandboxBar::Update() {
    // A period of zero or less leaves the fill alone, which also avoids dividing by zero.
    if (Image* image = bar.Get(); image && period > 0)
        image->fillAmount = PingPong(static_cast<float>(Time::time) * 2 / period, 1);
}

void SandboxBar::Describe(TypeBuilder<SandboxBar>& t) {
    t.Field("bar", &SandboxBar::bar).Field("period", &SandboxBar::period);
}

}  // namespace bf
