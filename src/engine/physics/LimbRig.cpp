/*
 * Collects the limbs below its object, finds them by part or collider, and switches their bodies
 * together. Lookups go through Limbs, which first renews the list when needed.
 */
#include "engine/physics/LimbRig.h"

#include "engine/core/SceneObject.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace bf {

void LimbRig::OnCreate() { Refresh(); }

void LimbRig::Refresh() {
    limbs.clear();
    handles.clear();
    Owner().FindAllInChildren(limbs, true);
    for (Limb* limb : limbs) handles.emplace_back(limb);
    found = true;
}

const std::vector<Limb*>& LimbRig::Limbs() const {
    // Also covers calls made before OnCreate. A dead handle triggers a new search; an added limb
    // does not.
    bool stale = !found;
    for (const Ref<Limb>& h : handles) stale = stale || !h;
    if (stale) const_cast<LimbRig*>(this)->Refresh();
    return limbs;
}

Limb* LimbRig::Root() const {
    const std::vector<Limb*>& all = Limbs();
    return all.empty() ? nullptr : all.front();
}

Limb* LimbRig::Find(LimbPart part) const {
    for (Limb* limb : Limbs())
        if (limb->part == part) return limb;
    return nullptr;
}

Limb* LimbRig::LimbOf(const Collider& collider) const {
    const RigidBody* body = collider.AttachedRigidBody();
    if (!body) return nullptr;
    // Compares bodies, not colliders, so extra colliders attached to a limb's body count too.
    for (Limb* limb : Limbs())
        if (limb->Body() == body) return limb;
    return nullptr;
}

void LimbRig::SetSimulated(bool value) {
    // Refresh does not apply this to limbs it collects later.
    simulated = value;
    for (Limb* limb : Limbs())
        if (RigidBody* b = limb->Body()) b->SetKinematic(!value);
}


}  // namespace bf
