/*
 * The turn rate is worked out once at start, so a later change of rotateSpeed has no effect on the
 * turning.
 */
#include "game/scenery/Rotate.h"

#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"

namespace bf {

void Rotate::OnStart() { _rotate = Vector3(0, 0, 1) * rotateSpeed; }

void Rotate::Update() { GetTransform().Rotate(_rotate * Time::smoothDeltaTime, Space::Self); }

void Rotate::Describe(TypeBuilder<Rotate>& t) { t.Field("rotateSpeed", &Rotate::rotateSpeed); }

}  // namespace bf
