/*
 * Keeps a scene or template file together with the live objects built from it and writes those
 * objects' changes back as JSON. Parse holds the text, an order-keeping document and its layout;
 * Build makes the objects and takes a snapshot of each one that came from the file's own nodes.
 * Write walks the live tree, and Node compares each recorded object with its snapshot, changing a
 * copy of its original node only where they differ. JSON pointers tie records to nodes, so the
 * parsed document stays as read while records exist. Parse comes first, then Build, then
 * AddInstance or AddComponent, then Write or Save.
 */
#include "engine/data/SceneDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Scene.h"
#include "engine/data/FileReplace.h"
#include "engine/data/JsonFile.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"

namespace bf {

namespace {

// Where a key goes when it is added to an object that lacks it.
int KeyRank(std::string_view key) {
    static constexpr std::string_view order[] = {"//",     "template",  "name",       "id",      "tag",
                                                 "layer",  "active",    "transform",  "components", "children"};
    for (size_t i = 0; i < std::size(order); ++i)
        if (order[i] == key) return static_cast<int>(i);
    // Unknown keys rank after the known ones, so a new "tag" goes before the first unknown key if
    // nothing known with a higher rank comes earlier.
    return static_cast<int>(std::size(order));
}

// Sets a key, keeping the object's own order and putting a new key where it belongs.
void SetKey(OrderedJson& node, const std::string& key, OrderedJson value) {
    if (auto it = node.find(key); it != node.end()) {
        *it = std::move(value);
        return;
    }
    // An ordered object appends new keys at its end, so placing one in the middle means rebuilding
    // it. Adding "tag" (rank 4) to {"name", "components"} copies "name" (2), then puts "tag" ahead
    // of "components" (8).
    OrderedJson out = OrderedJson::object();
    bool placed = false;
    for (auto it = node.begin(); it != node.end(); ++it) {
        // The placed check comes first because value has been moved from once the key is in; a
        // second insertion would overwrite it with an empty one.
        if (!placed && KeyRank(it.key()) > KeyRank(key)) {
            out[key] = std::move(value);
            placed = true;
        }
        out[it.key()] = it.value();
    }
    if (!placed) out[key] = std::move(value);
    node = std::move(out);
}

// A few decimals: written numbers stay short and the same run gives the same text.
OrderedJson Number(float v, int decimals) {
    // Rounding goes through decimal text so that the double is the one nearest the short form:
    // 0.1f widens to 0.10000000149, prints as "0.100" and comes back as 0.1. Whole results become
    // integers, so 2.0 is written as 2.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, double(v));
    double r = std::strtod(buffer, nullptr);
    if (r == 0) r = 0;  // no "-0"
    if (r == std::round(r) && std::abs(r) < 1e15) return static_cast<long long>(r);
    return r;
}

OrderedJson Vector(const Vector3& v, int decimals) {
    return OrderedJson::array({Number(v.x, decimals), Number(v.y, decimals), Number(v.z, decimals)});
}

// Euler degrees in (-180, 180].
Vector3 ReadableEuler(const Quaternion& q) {
    Vector3 e = EulerAngles(q);
    // 270 becomes -90, while exactly 180 stays as it is.
    for (int i = 0; i < 3; ++i)
        if (e[i] > 180.0f) e[i] -= 360.0f;
    return e;
}

bool Near(const Vector3& a, const Vector3& b) { return glm::all(glm::lessThanEqual(glm::abs(a - b), Vector3(1e-6f))); }

// With full set, all three keys are written even at their defaults, so an instance moved back to
// the origin still states its position. Otherwise default parts are left out, and an object at
// rest gives an empty node.
OrderedJson TransformNode(const Transform& t, bool full) {
    OrderedJson out = OrderedJson::object();
    const Vector3 p = t.LocalPosition(), s = t.LocalScale();
    const Quaternion q = t.LocalRotation();
    if (full || !Near(p, Vector3(0))) out["position"] = Vector(p, 3);
    if (full || !QuatEquals(q, QuaternionIdentity)) out["rotation"] = Vector(ReadableEuler(q), 3);
    if (full || !Near(s, Vector3(1))) out["scale"] = Vector(s, 3);
    return out;
}

// Gives the layer's name, or its number when the project has not named it; a node's "layer" may be
// either.
OrderedJson LayerValue(int layer) {
    const std::string& name = ProjectSettings::LayerName(layer);
    if (!name.empty()) return name;
    return layer;
}

}  // namespace

bool SceneDocument::Read(const std::filesystem::path& file, std::string shown, std::string& error) {
    std::optional<std::string> content = ReadTextFile(file);
    if (!content) {
        error = shown + ": cannot read the file";
        return false;
    }
    return Parse(std::move(*content), std::move(shown), error);
}

bool SceneDocument::Parse(std::string content, std::string shown, std::string& error) {
    if (!ParseJson(content, shown, error)) return false;
    try {
        // Parsed a second time into the ordered type, because plain nlohmann::json sorts its keys
        // and the file's own order would be lost on writing.
        document = OrderedJson::parse(content);
    } catch (const nlohmann::json::exception& e) {
        error = shown + ": " + e.what();
        return false;
    }
    isTemplate = shown.ends_with(".template.json");
    if (!document.is_object()) {
        error = shown + (isTemplate ? ": a template is an object" : ": a scene is an object {\"objects\": [...]}");
        return false;
    }
    // The moves wait until the checks are done, since the error messages still use shown. The
    // layout is built from the member text, so text must be filled first.
    text = std::move(content);
    shownName = std::move(shown);
    layout = JsonText(text, document);
    return true;
}

// Forgets the records of an earlier Build, but does not remove that build's objects from their
// scene.
int SceneDocument::Build(Scene& target) {
    scene = &target;
    objects.clear();
    components.clear();
    addedComponents.clear();
    std::vector<SceneBuilder::Source> sources;
    // The builder's pending fields point into this JSON, and for a template into the copy held by
    // edited, so both are declared here to live past Finish.
    const nlohmann::json loaded = nlohmann::json::parse(text);  // the builder reads it until Finish
    SceneBuilder builder(target);
    builder.RecordSources(&sources);
    std::string name = std::filesystem::path(shownName).filename().string();
    // Cuts at the first dot, so "walker.template.json" gives "walker"; a name without a dot is
    // kept whole.
    name = name.substr(0, name.find('.'));
    const Template edited(name, shownName, loaded);
    if (isTemplate) builder.AddTemplate(edited, nullptr, true);
    else builder.AddSceneFile(loaded, shownName);
    builder.Finish();
    for (const SceneBuilder::Source& s : sources) {
        if (auto* o = dynamic_cast<SceneObject*>(s.built)) {
            ObjectRecord& r = objects[o];
            r.object = o;
            r.pointer = s.pointer;
        } else if (auto* c = dynamic_cast<Component*>(s.built)) {
            components[c] = ComponentRecord{c, s.pointer, {}};
        }
    }
    // Hooks have run: what they did is the scene as loaded, not an edit.
    for (auto& [key, r] : objects)
        if (auto* o = static_cast<SceneObject*>(r.object.Get())) Snapshot(*o, r);
    return builder.ErrorCount();
}

// Records the state that Node later compares against. components and componentTypes stay parallel:
// the type name is kept apart because it is still needed once the component is destroyed, and it
// is empty for an unregistered type. The transform is skipped, as it has its own fields.
void SceneDocument::Snapshot(const SceneObject& o, ObjectRecord& r) {
    r.name = o.Name();
    r.tag = o.Tag();
    r.layer = o.Layer();
    r.active = o.ActiveSelf();
    const Transform& t = o.GetTransform();
    r.position = t.LocalPosition();
    r.rotation = t.LocalRotation();
    r.scale = t.LocalScale();
    r.components.clear();
    r.componentTypes.clear();
    for (const auto& c : o.Components()) {
        if (c.get() == &t) continue;
        const TypeRecord* type = TypeRegistry::Get().RecordOf(*c);
        r.components.emplace_back(c.get());
        r.componentTypes.push_back(type ? type->name : std::string());
    }
}

// The snapshot is taken at once, so name, tag, layer and activity are written only if they change
// after this call. The transform is written in full regardless.
void SceneDocument::AddInstance(SceneObject& o, std::string templateRef) {
    ObjectRecord& r = objects[&o];
    // An earlier object may have lived at the same address, so whatever its record held is cleared
    // first.
    r = ObjectRecord{};
    r.object = &o;
    r.added = true;
    r.templateRef = std::move(templateRef);
    Snapshot(o, r);
}

void SceneDocument::AddComponent(Component& c, OrderedJson entry) {
    components[&c] = ComponentRecord{&c, {}, std::move(entry)};
    addedComponents.push_back(&c);
}

const SceneDocument::ObjectRecord* SceneDocument::Find(const SceneObject& o) const {
    auto it = objects.find(&o);
    // The key is a bare address, which a new object can reuse after the old one is destroyed. The
    // Ref must still give this very object for the record to count.
    if (it == objects.end() || it->second.object.Get() != &o) return nullptr;
    return &it->second;
}

bool SceneDocument::Writes(const SceneObject& o) const { return Find(o) != nullptr; }

OrderedJson SceneDocument::Node(const SceneObject& o, const ObjectRecord& r) const {
    const bool added = r.added;
    OrderedJson node;
    if (added) {
        node = OrderedJson::object();
        node["template"] = r.templateRef;
        node["transform"] = TransformNode(o.GetTransform(), true);
    } else {
        // Starts from the node as it was read, so keys not handled below survive. The pointer
        // leads to the original place even if the object has since moved to another parent; "" is
        // the whole document.
        node = document.at(OrderedJson::json_pointer(r.pointer));
    }
    const bool instance = node.contains("template");
    if (o.Name() != r.name) SetKey(node, "name", o.Name());
    if (o.Tag() != r.tag) SetKey(node, "tag", o.Tag());
    if (o.Layer() != r.layer) SetKey(node, "layer", LayerValue(o.Layer()));
    if (o.ActiveSelf() != r.active) SetKey(node, "active", o.ActiveSelf());
    const Transform& t = o.GetTransform();
    if (!added && (!Near(t.LocalPosition(), r.position) || !Near(t.LocalScale(), r.scale) ||
                   !QuatEquals(t.LocalRotation(), r.rotation))) {
        // A plain object moved back to the defaults gives an empty node, and its "transform" key
        // is dropped. An instance gets all three parts.
        OrderedJson tn = TransformNode(t, instance);
        if (tn.empty()) node.erase("transform");
        else SetKey(node, "transform", std::move(tn));
    }

    // Components: entries of destroyed ones go (or switch off what a template made); added ones
    // follow in the order added.
    OrderedJson list = OrderedJson::array();
    // Looked up only after the keys above are set, because SetKey may rebuild node and leave an
    // earlier pointer dangling.
    const OrderedJson* oldList = nullptr;
    if (auto it = node.find("components"); it != node.end() && it->is_array()) oldList = &*it;
    for (size_t i = 0; oldList && i < oldList->size(); ++i) {
        const std::string pointer = r.pointer + "/components/" + std::to_string(i);
        auto owner = std::find_if(components.begin(), components.end(),
                                  [&](const auto& kv) { return kv.second.pointer == pointer; });
        // An entry counts as dead only if a recorded component came from it and is gone. Entries
        // without a record are kept as they stand.
        const bool dead = owner != components.end() && !owner->second.component.Get();
        if (!dead) {
            list.push_back((*oldList)[i]);
        } else if (instance) {
            list.push_back(OrderedJson{{"type", (*oldList)[i].value("type", "")}, {"enabled", false}});
        }
    }
    if (instance) {
        // Covers template components that had no entry in the file: when one is destroyed, an
        // entry that switches it off is added, unless its type is listed already. Unregistered
        // types have no name to write and are passed over.
        for (size_t i = 0; i < r.components.size(); ++i) {
            if (r.components[i].Get() || r.componentTypes[i].empty()) continue;
            const bool listed = std::any_of(list.begin(), list.end(), [&](const OrderedJson& e) {
                return e.value("type", "") == r.componentTypes[i];
            });
            if (!listed) list.push_back(OrderedJson{{"type", r.componentTypes[i]}, {"enabled", false}});
        }
    }
    for (const Object* key : addedComponents) {
        const ComponentRecord& c = components.at(key);
        const Component* live = c.component.Get();
        // Checked for each object being written, so an entry lands only under its component's
        // current owner and disappears once the component is destroyed.
        if (live && &live->Owner() == &o) list.push_back(c.entry);
    }
    if (!oldList || list != *oldList) {
        if (list.empty()) node.erase("components");
        else SetKey(node, "components", std::move(list));
    }

    // Children: the written ones among the live children, in their order.
    OrderedJson children = OrderedJson::array();
    // Recurses through the live tree, which is how moves, reordering and removals reach the file:
    // a moved object is written under its new parent and no longer under the old one.
    for (const Transform* child : t.Children())
        if (const ObjectRecord* cr = Find(child->Owner())) children.push_back(Node(child->Owner(), *cr));
    auto old = node.find("children");
    if (old == node.end() || *old != children) {
        if (children.empty()) node.erase("children");
        else SetKey(node, "children", std::move(children));
    }
    return node;
}

std::string SceneDocument::Write() const {
    if (!scene) return text;
    if (isTemplate) {
        // Added instances have an empty pointer too, so the added flag is what tells the
        // template's root from them.
        for (const auto& [key, r] : objects)
            if (!r.added && r.pointer.empty())
                if (const auto* o = static_cast<const SceneObject*>(r.object.Get())) return layout.Write(Node(*o, r));
        return text;  // the root could not be built or is gone: nothing to write but the file
    }
    // Working on a copy keeps the file's other top-level keys. Root objects without a record, such
    // as those made by code, are not written.
    OrderedJson out = document;
    OrderedJson roots = OrderedJson::array();
    for (const SceneObject* root : scene->RootObjects())
        if (const ObjectRecord* r = Find(*root)) roots.push_back(Node(*root, *r));
    auto old = out.find("objects");
    if (old == out.end() || *old != roots) SetKey(out, "objects", std::move(roots));
    return layout.Write(out);
}

// Leaves the document and snapshots alone, so a later save still compares with what was parsed and
// built.
bool SceneDocument::Save(const std::filesystem::path& file, std::string& error) const {
    return ReplaceFileText(file, Write(), error);
}

}  // namespace bf
