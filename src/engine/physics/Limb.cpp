/*
 * Builds a limb's collider, kinematic body and joint on its bone from the declared fields.
 * BuildParts measures the reach to the next bone, fits the shape along it, adds the body and then
 * calls Link, which joins the limb to the nearest limb above. Limbs may be built in either order:
 * a child without a built parent stays unjoined until that parent's BuildParts links it.
 */
#include "engine/physics/Limb.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace bf {
namespace {

Vector3 AnyPerpendicular(const Vector3& v) {
    // Expects a unit vector. The y axis serves unless v lies close to it, where the cross product
    // would shrink towards zero and could not be normalized; then x is used.
    const Vector3 other = std::abs(v.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    return glm::normalize(glm::cross(v, other));
}

Transform* FindBelow(Transform& root, std::string_view name) {
    // Tries the name directly from this transform before searching each child's subtree depth
    // first; the first match wins.
    if (Transform* direct = root.Find(name)) return direct;
    for (Transform* child : root.Children())
        if (Transform* found = FindBelow(*child, name)) return found;
    return nullptr;
}

}  // namespace

Limb* Limb::Parent() const {
    // Bones without a limb are skipped, so the parent limb may be several bones up.
    for (Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (Limb* limb = t->Owner().GetComponent<Limb>()) return limb;
    return nullptr;
}

void Limb::FindParts() {
    // Only empty references are filled, so parts already known are kept.
    if (!body) body = GetComponent<RigidBody>();
    if (!collider) collider = GetComponent<Collider>();
    if (!joint) joint = GetComponent<ConeTwistJoint>();
}

void Limb::BuildParts() {
    FindParts();
    // An existing body means the parts are already there. This makes a second call, such as the
    // one from OnCreate after an earlier BuildParts, add nothing twice.
    if (body) return;
    SceneObject& o = Owner();
    if (!layer.empty()) {
        const int index = LayerMask::NameToLayer(layer);
        if (index < 0) LogError("limb on '{}': no physics layer named '{}'", o.Name(), layer);
        else o.SetLayer(index);
    }
    // The vector from the bone to the limb's far end, in the bone's local space. It stays in use
    // when the named bone is not found.
    Vector3 reach(0, length, 0);
    if (!towards.empty()) {
        if (Transform* next = FindBelow(GetTransform(), towards)) reach = GetTransform().InverseTransformPoint(next->Position());
        else LogError("limb on '{}': no bone '{}' below it", o.Name(), towards);
    }
    const float reachLength = glm::length(reach);
    // A reach of almost zero has no direction, so y stands in and the division is avoided.
    const Vector3 along = reachLength > 1e-4f ? reach / reachLength : Vector3(0, 1, 0);
    switch (shape) {
        case LimbShape::Capsule: {
            // Capsules lie along a local axis only, so the one nearest to the reach is picked:
            // (0.1, -0.9, 0.4) gives 1, whatever the sign.
            int axis = 0;
            for (int a = 1; a < 3; ++a)
                if (std::abs(along[a]) > std::abs(along[axis])) axis = a;
            auto& capsule = o.AddComponent<CapsuleCollider>();
            capsule.SetDirection(axis);
            capsule.SetRadius(radius);
            // The radius is added at both ends so that the cap centres fall on the bone and its
            // far end when the reach follows an axis. Length 0.22 with radius 0.08 gives 0.38.
            capsule.SetHeight(reachLength + 2 * radius);
            collider = &capsule;
            break;
        }
        case LimbShape::Sphere: {
            auto& sphere = o.AddComponent<SphereCollider>();
            sphere.SetRadius(radius);
            collider = &sphere;
            break;
        }
        case LimbShape::Box: {
            auto& box = o.AddComponent<BoxCollider>();
            box.SetSize(size);
            collider = &box;
            break;
        }
    }
    // Halfway along the reach. Link later reads the limb's direction back from this centre.
    collider->SetCenter(reach * 0.5f);

    auto& b = o.AddComponent<RigidBody>();
    b.SetMass(mass);
    b.SetKinematic(true);
    body = &b;

    // Comes after body is set, because Link gives up without one.
    Link();
    // Limbs below that were built first hang from this one.
    std::vector<Limb*> below;
    o.FindAllInChildren(below, true);
    // The search can also return this limb and limbs that hang from a nearer one; both are passed
    // over.
    for (Limb* limb : below)
        if (limb != this && limb->Parent() == this) limb->Link();
}

void Limb::Link() {
    Limb* parent = Parent();
    // Not an error: the root has no parent, and a parent without a body links this limb once it is
    // built.
    if (!body || !parent || !parent->body) return;
    ConeTwistJoint* j = joint.Get();
    if (!j) {
        j = &Owner().AddComponent<ConeTwistJoint>();
        joint = j;
    }
    const Collider* c = collider.Get();
    // Taken from the collider because Link can run long after the reach was computed, or on a limb
    // whose parts were found rather than built. A centred collider gives y.
    const Vector3 along = c && glm::length(c->Center()) > 1e-4f ? glm::normalize(c->Center()) : Vector3(0, 1, 0);
    j->connectedBody = parent->body;
    j->axis = along;
    j->swingAxis = AnyPerpendicular(along);
    j->swingLimit1 = j->swingLimit2 = swing;
    j->twistLimit = twist;
    // Made when it is enabled, at the pose it then has.
    if (j->IsActiveAndEnabled()) j->Rebuild();
}

void Limb::OnCreate() { BuildParts(); }

void Limb::Describe(TypeBuilder<Limb>& t) {
    t.Field("part", &Limb::part)
        .Field("shape", &Limb::shape)
        .Field("towards", &Limb::towards)
        .Field("length", &Limb::length)
        .Field("radius", &Limb::radius)
        .Field("size", &Limb::size)
        .Field("mass", &Limb::mass)
        .Field("layer", &Limb::layer)
        .Field("swing", &Limb::swing)
        .Field("twist", &Limb::twist);
}

}  // namespace bf
