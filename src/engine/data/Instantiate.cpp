/*
 * Creates object trees in a scene, either from a template through SceneBuilder or by cloning a
 * live object. Both paths first check that the parent is in the target scene, and both place the
 * root before construction is ended. Cloning takes two passes that share a remap and a list of
 * pairs: CloneTree creates the objects and components, then Clone copies the registered fields.
 * The split is needed because a field may refer to a part that the walk creates later.
 */
#include "engine/data/Instantiate.h"

#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"

namespace bf {
namespace {

// A null parent fits. The mismatch is logged here, so callers just return null.
bool ParentFits(const Scene& scene, const Transform* parent, const std::string& what) {
    if (!parent || &parent->Owner().GetScene() == &scene) return true;
    LogError("cannot create '{}' under '{}': the parent is in another scene", what, parent->Name());
    return false;
}

SceneObject* Build(const Template& t, Scene& scene, Transform* parent, const Vector3* position,
                   const Quaternion* rotation) {
    if (!ParentFits(scene, parent, t.Name())) return nullptr;
    SceneBuilder builder(scene);
    SceneObject* root = builder.AddTemplate(t, parent);
    // rotation is dereferenced whenever position is set, so callers pass both or neither.
    if (root && position) root->GetTransform().SetPositionAndRotation(*position, *rotation);
    builder.Finish();
    return root;
}

struct ClonePair {
    const Component* original;
    Component* clone;
    const TypeRecord* type;
};

// The static set limits the warning to one per type, however many clones are made.
void WarnUnregistered(const Component& c) {
    static std::unordered_set<const TypeInfo*> warned;
    if (warned.insert(&c.Type()).second)
        LogWarning("{} is not registered: its clones get default field values", c.Type().name);
}

SceneObject& CloneTree(const SceneObject& original, Scene& scene, Transform* parent, ObjectRemap& remap,
                       std::vector<ClonePair>& pairs) {
    const Transform& ot = original.GetTransform();
    // Null stands for a plain Transform; a derived type is passed on so that the copy gets the
    // same kind.
    const TypeInfo* transformType = &ot.Type() != &TypeOf<Transform>() ? &ot.Type() : nullptr;
    SceneObject& copy = scene.BeginConstruction(original.Name(), parent, transformType);
    copy.SetTag(original.Tag());
    copy.SetLayer(original.Layer());
    copy.SetActive(original.ActiveSelf());
    Transform& ct = copy.GetTransform();
    ct.SetLocalPosition(ot.LocalPosition());
    ct.SetLocalRotation(ot.LocalRotation());
    ct.SetLocalScale(ot.LocalScale());
    // The object and its transform are separate entries, because a reference may point to either.
    remap.Add(&original, &copy);
    remap.Add(&ot, &ct);
    const TypeRegistry& registry = TypeRegistry::Get();
    // A plain Transform needs no pair, as its local pose was copied above.
    if (transformType)
        if (const TypeRecord* r = registry.RecordOf(ot)) pairs.push_back({&ot, &ct, r});
    const auto& components = original.Components();
    // Slot 0 is the transform, which is already handled.
    for (size_t i = 1; i < components.size(); ++i) {
        const Component& oc = *components[i];
        // A component awaiting destruction gets no copy and no remap entry.
        if (oc.IsDestroyRequested()) continue;
        if (!oc.Type().create) {
            LogError("{} on '{}' cannot be cloned: it cannot be created", oc.Type().name, original.Name());
            continue;
        }
        Component* cc = oc.Type().create(copy);
        remap.Add(&oc, cc);
        if (const TypeRecord* r = registry.RecordOf(oc)) {
            pairs.push_back({&oc, cc, r});
        } else {
            // Without a record the second pass copies nothing for this component, so its enabled
            // state is carried over here.
            WarnUnregistered(oc);
            auto* ob = dynamic_cast<const Behaviour*>(&oc);
            if (auto* cb = dynamic_cast<Behaviour*>(cc); ob && cb) cb->SetEnabled(ob->Enabled());
        }
    }
    for (Transform* child : ot.Children())
        if (!child->Owner().IsDestroyRequested()) CloneTree(child->Owner(), scene, &ct, remap, pairs);
    return copy;
}

SceneObject* Clone(const SceneObject& original, Transform* parent, const Vector3* position, const Quaternion* rotation) {
    Scene& scene = original.GetScene();
    if (!ParentFits(scene, parent, original.Name())) return nullptr;
    ObjectRemap remap;
    std::vector<ClonePair> pairs;
    SceneObject& root = CloneTree(original, scene, parent, remap, pairs);
    // Without a parent the copy stands where the original stands; under one it keeps the
    // original's local pose.
    if (position) root.GetTransform().SetPositionAndRotation(*position, *rotation);
    else if (!parent)
        root.GetTransform().SetPositionAndRotation(original.GetTransform().Position(), original.GetTransform().Rotation());
    const TypeRegistry& registry = TypeRegistry::Get();
    // The remap is complete by now, so references between parts of the tree can be redirected
    // whatever their order.
    for (const ClonePair& p : pairs)
        registry.CopyFields(*p.type, p.type->fromComponent(p.clone),
                            p.type->fromComponent(const_cast<Component*>(p.original)), remap);
    // Must stay last: the pose and the copied fields have to be in place before construction ends.
    scene.EndConstruction(root);
    return &root;
}

}  // namespace

SceneObject* Instantiate(const Template& t, Scene& scene, Transform* parent) {
    return Build(t, scene, parent, nullptr, nullptr);
}

SceneObject* Instantiate(const Template& t, Scene& scene, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    return Build(t, scene, parent, &position, &rotation);
}

SceneObject* Instantiate(const SceneObject& original, Transform* parent) {
    return Clone(original, parent, nullptr, nullptr);
}

SceneObject* Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    return Clone(original, parent, &position, &rotation);
}

}  // namespace bf
