/*
 * Forwards transform and name to the owner, which must be set before either call.
 */
#include "engine/core/Component.h"

#include "engine/core/SceneObject.h"

namespace bf {

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner->GetTransform(); }

const std::string& Component::Name() const { return owner->Name(); }

}  // namespace bf
