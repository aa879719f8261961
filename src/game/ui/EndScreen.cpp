#include "game/ui/EndScreen.h"

#include "engine/data/TypeRegistry.h"

namespace bf {

void EndScreen::OnCreate() { Instance.Reset(this); }

void EndScreen::Describe(TypeBuilder<EndScreen>&) {}

}  // namespace bf
