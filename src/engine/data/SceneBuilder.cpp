/*
 * Builds objects from scene and template JSON in two passes. The Add calls walk a document, create
 * its objects under construction, apply their settings and create their components, but most
 * component fields wait in pending; Finish reads those and then ends construction for the roots
 * together. The delay lets a field refer to an id that comes later in the file. Each scene file or
 * template instance has its own FileContext with its ids and errors. The JSON documents must stay
 * alive and unchanged until Finish, because pending keeps pointers into them.
 */
#include "engine/data/SceneBuilder.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/BuildsParts.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"

namespace bf {

// One file as read in this build: a scene, or one instance of a template with its own ids.
class SceneBuilder::FileContext : public ReadContext {
public:
    using ReadContext::ReadContext;
    SceneObject* FindId(std::string_view id) const override {
        auto it = ids.find(std::string(id));
        return it == ids.end() ? nullptr : it->second;
    }
    bool AllowsObjects() const override { return true; }
    // Ids of this file or instance alone, so two instances of one template can both hold a "door"
    // without clashing.
    std::unordered_map<std::string, SceneObject*> ids;
    bool sceneFile = false;
};

namespace {

bool IsKey(const std::string& key, std::initializer_list<const char*> keys) {
    return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; });
}

// The component type that replaces the plain Transform (UIRect), if the list names one.
const TypeInfo* TransformTypeIn(const nlohmann::json& node) {
    auto list = node.find("components");
    if (list == node.end() || !list->is_array()) return nullptr;
    // The first match decides. Bad entries are passed over silently, since AddComponents walks the
    // same list later and reports them.
    for (const nlohmann::json& entry : *list) {
        auto type = entry.is_object() ? entry.find("type") : entry.end();
        if (type == entry.end() || !type->is_string()) continue;
        const TypeRecord* r = TypeRegistry::Get().Find(type->get<std::string>());
        if (r && r->kind == TypeKind::Component && r->info && r->info->isTransform && r->info->create &&
            r->info != &TypeOf<Transform>())
            return r->info;
    }
    return nullptr;
}

// Each value starts from the current one and is set when it reads well, so an instance that gives
// just a position keeps the rotation and scale of its template.
void ReadTransform(const nlohmann::json& j, Transform& t, ReadContext& ctx) {
    if (!j.is_object()) return void(ctx.Error(std::string("expected an object, got ") + j.type_name()));
    for (auto it = j.begin(); it != j.end(); ++it) {
        ReadContext::Scope scope(ctx, it.key());
        if (it.key() == "position") {
            Vector3 p = t.LocalPosition();
            if (ReadValue(*it, p, ctx)) t.SetLocalPosition(p);
        } else if (it.key() == "rotation") {
            Quaternion q = t.LocalRotation();
            if (ReadValue(*it, q, ctx)) t.SetLocalRotation(q);
        } else if (it.key() == "scale") {
            Vector3 s = t.LocalScale();
            if (ReadValue(*it, s, ctx)) t.SetLocalScale(s);
        } else if (it.key() != "//") {
            ctx.Error("a transform has no '" + it.key() + "'; it has position, rotation and scale");
        }
    }
}

}  // namespace

SceneBuilder::SceneBuilder(Scene& s) : scene(s) {}
SceneBuilder::~SceneBuilder() = default;

// Contexts are held by pointer and kept after Finish: pending holds their addresses while files
// grows, and ErrorCount sums over them.
SceneBuilder::FileContext& SceneBuilder::NewFile(const std::string& shownName, bool quiet) {
    files.push_back(std::make_unique<FileContext>(shownName));
    files.back()->SetQuiet(quiet);
    return *files.back();
}

// Includes errors counted in quiet contexts. Most component fields are checked in Finish, so the
// count is complete after it.
int SceneBuilder::ErrorCount() const {
    int n = 0;
    for (const auto& f : files) n += f->ErrorCount();
    return n;
}

void SceneBuilder::AddSceneFile(const nlohmann::json& document, const std::string& shownName) {
    FileContext& ctx = NewFile(shownName, false);
    ctx.sceneFile = true;
    if (!document.is_object()) return ctx.Error(std::string("a scene is an object {\"objects\": [...]}, not ") +
                                                document.type_name());
    for (auto it = document.begin(); it != document.end(); ++it)
        if (!IsKey(it.key(), {"objects", "//"})) {
            ReadContext::Scope scope(ctx, it.key());
            ctx.Error("a scene has no '" + it.key() + "'; it has objects");
        }
    auto objects = document.find("objects");
    // A scene without "objects" is an empty scene, not an error.
    if (objects == document.end()) return;
    ReadContext::Scope scope(ctx, "objects");
    if (!objects->is_array()) return ctx.Error(std::string("expected a list of objects, got ") + objects->type_name());
    for (size_t i = 0; i < objects->size(); ++i) {
        ReadContext::Scope at(ctx, i);
        BuildObject((*objects)[i], ctx, nullptr, 0);
    }
}

SceneObject* SceneBuilder::AddTemplate(const Template& t, Transform* parent, bool recordSources) {
    // The first build of a template logs its errors; for later ones they are just counted, so
    // fifty instances do not repeat one message fifty times. ErrorsShown has to be read before the
    // marking below, or the first build would be silent too.
    FileContext& ctx = NewFile(t.File(), t.ErrorsShown());
    ctx.sceneFile = recordSources;
    t.MarkErrorsShown();
    templateStack.push_back(&t);
    // Depth 0 puts the root in roots even when it has a parent; BuildInstance takes it out again
    // when it is part of a larger tree.
    SceneObject* root = BuildObject(t.Root(), ctx, parent, 0);
    templateStack.pop_back();
    // A template's root without a name of its own is named after the template.
    if (root && !t.Root().contains("name") && !t.Root().contains("template")) root->SetName(t.Name());
    return root;
}

SceneObject* SceneBuilder::BuildObject(const nlohmann::json& node, FileContext& ctx, Transform* parent, int depth) {
    if (!node.is_object()) {
        ctx.Error(std::string("expected an object, got ") + node.type_name());
        return nullptr;
    }
    // An instance is the object its template's root builds; that root is counted.
    if (node.contains("template")) return BuildInstance(node, ctx, parent, depth);
    // Counted across template instances too, so that no chain of files overflows the stack.
    if (nesting >= kMaxNesting) {
        ctx.Error("objects are nested deeper than " + std::to_string(kMaxNesting) + " levels");
        return nullptr;
    }
    struct Nested {
        int& n;
        explicit Nested(int& count) : n(count) { ++n; }
        ~Nested() { --n; }
    } nested(nesting);
    for (auto it = node.begin(); it != node.end(); ++it)
        if (!IsKey(it.key(), {"name", "id", "tag", "layer", "active", "transform", "components", "nodes", "children",
                              "//"})) {
            ReadContext::Scope scope(ctx, it.key());
            ctx.Error("an object has no '" + it.key() +
                      "'; it has name, id, tag, layer, active, transform, components, nodes and children");
        }
    std::string name = "Object";
    if (auto n = node.find("name"); n != node.end()) {
        ReadContext::Scope scope(ctx, "name");
        detail::ReadString(*n, name, ctx);
    }
    // The transform type must be known here, because the object is created with it; AddComponents
    // later finds it in place and fills it rather than adding a second one.
    SceneObject& o = scene.BeginConstruction(name, parent, TransformTypeIn(node));
    if (depth == 0) roots.push_back(&o);
    if (sources && ctx.sceneFile) sources->push_back({&o, ctx.Path()});
    ApplySettings(node, o, ctx);
    // The order matters: components come before nodes, since they may build the nodes that are
    // addressed. Children come last, so a "nodes" path cannot reach objects listed under this
    // object's own "children".
    if (auto list = node.find("components"); list != node.end()) AddComponents(*list, o, ctx, false);
    if (auto list = node.find("nodes"); list != node.end()) AddToNodes(*list, o, ctx, depth);
    if (auto list = node.find("children"); list != node.end()) AddChildren(*list, o, ctx, depth);
    return &o;
}

// Builds the template as its own file, then lays this node's entries over the resulting tree. The
// template's component fields entered pending first, so in Finish the instance's values are read
// after them and win.
SceneObject* SceneBuilder::BuildInstance(const nlohmann::json& node, FileContext& ctx, Transform* parent, int depth) {
    for (auto it = node.begin(); it != node.end(); ++it)
        if (!IsKey(it.key(), {"template", "name", "id", "tag", "layer", "active", "transform", "components", "nodes",
                              "children", "//"})) {
            ReadContext::Scope scope(ctx, it.key());
            ctx.Error("a template instance has no '" + it.key() +
                      "'; it has template, name, id, tag, layer, active, transform, components, nodes and children");
        }
    const Template* t = nullptr;
    {
        ReadContext::Scope scope(ctx, "template");
        const nlohmann::json& ref = node["template"];
        // rfind with position 0 looks at the first character alone: "@templates/Crate" passes,
        // "templates/Crate" does not.
        if (!ref.is_string() || ref.get_ref<const std::string&>().rfind('@', 0) != 0) {
            ctx.Error(std::string("expected a template \"@templates/...\", got ") + ref.dump());
            return nullptr;
        }
        std::string error;
        t = Assets::TryLoad<Template>(ref.get_ref<const std::string&>(), error);
        if (!t) {
            ctx.Error(error);
            return nullptr;
        }
        // templateStack holds the templates being built at this moment, so siblings may share a
        // template. If A holds B and B holds A again, the stack is A, B when A comes up, and the
        // chain ends here.
        if (std::find(templateStack.begin(), templateStack.end(), t) != templateStack.end()) {
            ctx.Error("template '" + t->Name() + "' contains itself");
            return nullptr;
        }
    }
    SceneObject* o = AddTemplate(*t, parent);
    if (!o) return nullptr;
    if (depth > 0) {
        // AddTemplate counted it as a root of the build; inside a tree it is not one.
        roots.erase(std::remove(roots.begin(), roots.end(), o), roots.end());
    }
    if (sources && ctx.sceneFile) sources->push_back({o, ctx.Path()});
    // An id given here goes into the ids of the outer file, while the template's own ids stay in
    // its context.
    ApplySettings(node, *o, ctx);
    if (auto list = node.find("components"); list != node.end()) AddComponents(*list, *o, ctx, true);
    if (auto list = node.find("nodes"); list != node.end()) AddToNodes(*list, *o, ctx, depth);
    if (auto list = node.find("children"); list != node.end()) AddChildren(*list, *o, ctx, depth);
    return o;
}

// Shared by objects, instances and nodes. It handles the keys it knows and passes over the rest,
// because the callers have reported unknown keys and handle the lists themselves.
void SceneBuilder::ApplySettings(const nlohmann::json& node, SceneObject& o, FileContext& ctx) {
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = *it;
        ReadContext::Scope scope(ctx, key);
        if (key == "name") {
            std::string name;
            if (detail::ReadString(v, name, ctx)) o.SetName(std::move(name));
        } else if (key == "id") {
            std::string id;
            if (!detail::ReadString(v, id, ctx)) continue;
            // emplace leaves an existing id alone, so the first object keeps it; the second is
            // still built, but this id does not find it.
            if (id.empty() || id.find('/') != std::string::npos) ctx.Error("an id is a non-empty name without '/'");
            else if (!ctx.ids.emplace(id, &o).second) ctx.Error("id '" + id + "' is used twice in this file");
        } else if (key == "tag") {
            std::string tag;
            if (!detail::ReadString(v, tag, ctx)) continue;
            if (ProjectSettings::HasTag(tag)) o.SetTag(std::move(tag));
            else ctx.Error("unknown tag '" + tag + "' (tags are listed in project.json)");
        } else if (key == "layer") {
            // A layer may be a name or a number: "UI" and 5 mean the same with the built-in
            // layers.
            if (v.is_string()) {
                const int layer = ProjectSettings::NameToLayer(v.get<std::string>());
                if (layer < 0) ctx.Error("unknown layer '" + v.get<std::string>() + "' (layers are named in project.json)");
                else o.SetLayer(layer);
            } else {
                long long layer = 0;
                if (detail::ReadInteger(v, layer, 0, ProjectSettings::kLayerCount - 1, ctx)) o.SetLayer(static_cast<int>(layer));
            }
        } else if (key == "active") {
            bool active = true;
            if (detail::ReadBool(v, active, ctx)) o.SetActive(active);
        } else if (key == "transform") {
            ReadTransform(v, o.GetTransform(), ctx);
        }
    }
}

// Finds or creates the component for each entry and usually queues its fields. With overrides, the
// first component of exactly the same type is reused, and one is created if there is none; without
// it, an entry adds a new component unless it names the transform. A bad entry is reported and
// skipped.
void SceneBuilder::AddComponents(const nlohmann::json& list, SceneObject& o, FileContext& ctx, bool overrides) {
    ReadContext::Scope scope(ctx, "components");
    if (!list.is_array()) return ctx.Error(std::string("expected a list of components, got ") + list.type_name());
    const TypeRegistry& registry = TypeRegistry::Get();
    for (size_t i = 0; i < list.size(); ++i) {
        ReadContext::Scope at(ctx, i);
        const nlohmann::json& entry = list[i];
        auto typeName = entry.is_object() ? entry.find("type") : entry.end();
        if (typeName == entry.end() || !typeName->is_string()) {
            ctx.Error("a component is an object with a \"type\"");
            continue;
        }
        const TypeRecord* type = registry.Find(typeName->get<std::string>());
        if (!type || type->kind != TypeKind::Component) {
            ReadContext::Scope key(ctx, "type");
            ctx.Error("unknown component type '" + typeName->get<std::string>() + "'");
            continue;
        }
        if (!type->info) {
            // A registered base such as Behaviour: it describes fields, but no object is one.
            ReadContext::Scope key(ctx, "type");
            ctx.Error(type->name + " is not a component type of its own and cannot be added to an object");
            continue;
        }
        Component* c = nullptr;
        if (type->info->isTransform) {
            if (&o.GetTransform().Type() != type->info) {
                ReadContext::Scope key(ctx, "type");
                ctx.Error(overrides ? "a template instance keeps the transform type of its template"
                                    : "an object has one transform; " + type->name + " must come with it");
                continue;
            }
            c = &o.GetTransform();
        } else if (overrides) {
            for (const auto& existing : o.Components())
                if (&existing->Type() == type->info) {
                    c = existing.get();
                    break;
                }
        }
        if (!c) {
            if (!type->info->create) {
                ReadContext::Scope key(ctx, "type");
                ctx.Error(type->name + " cannot be added to an object");
                continue;
            }
            c = type->info->create(o);
        } else if (dynamic_cast<IBuildsParts*>(c)) {
            ReadContext::Scope key(ctx, "type");
            ctx.Error("a template instance keeps the " + type->name + " of its template; its parts are built already");
            continue;
        }
        // Such a component has its fields read during the walk, so an "#id" in them finds just
        // objects that were reached before it.
        if (auto* builds = dynamic_cast<IBuildsParts*>(c)) {
            // Read now: what it builds must be there for "nodes" and for references.
            registry.ReadFields(*type, type->fromComponent(c), entry, ctx, {"type"});
            builds->BuildParts();
            continue;
        }
        if (sources && ctx.sceneFile) sources->push_back({c, ctx.Path()});
        // Keeps the path because the scopes are gone when Finish reads the fields, and points to
        // the entry in the document instead of copying it.
        pending.push_back(PendingFields{&ctx, ctx.PathParts(), &entry, c, type});
    }
}

// Changes objects that exist already below o, such as bones a component built or objects of an
// instantiated template, addressed by a path like "Hips/Spine" relative to o. A path that finds
// nothing is reported and its entry skipped.
void SceneBuilder::AddToNodes(const nlohmann::json& list, SceneObject& o, FileContext& ctx, int depth) {
    ReadContext::Scope scope(ctx, "nodes");
    if (!list.is_array()) return ctx.Error(std::string("expected a list of nodes, got ") + list.type_name());
    for (size_t i = 0; i < list.size(); ++i) {
        ReadContext::Scope at(ctx, i);
        const nlohmann::json& entry = list[i];
        if (!entry.is_object()) {
            ctx.Error(std::string("expected an object {\"path\": ...}, got ") + entry.type_name());
            continue;
        }
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (!IsKey(it.key(), {"path", "id", "tag", "layer", "active", "transform", "components", "children", "//"})) {
                ReadContext::Scope key(ctx, it.key());
                ctx.Error("a node has no '" + it.key() +
                          "'; it has path, id, tag, layer, active, transform, components and children");
            }
        auto path = entry.find("path");
        Transform* node = nullptr;
        {
            // The scope closes after the lookup, so errors in the other keys are reported below
            // "/nodes/0" rather than "/nodes/0/path".
            ReadContext::Scope key(ctx, "path");
            std::string text;
            if (path == entry.end()) {
                ctx.Error("a node needs the \"path\" of a node below '" + o.Name() + "'");
                continue;
            }
            if (!detail::ReadString(*path, text, ctx)) continue;
            node = text.empty() ? nullptr : o.GetTransform().Find(text);
            if (!node) {
                ctx.Error("object '" + o.Name() + "' has no node '" + text + "'");
                continue;
            }
        }
        SceneObject& target = node->Owner();
        ApplySettings(entry, target, ctx);
        // Passing false makes entries add components to the node instead of changing those it has,
        // apart from its transform.
        if (auto components = entry.find("components"); components != entry.end())
            AddComponents(*components, target, ctx, false);
        if (auto children = entry.find("children"); children != entry.end())
            AddChildren(*children, target, ctx, depth + 1);
    }
}

void SceneBuilder::AddChildren(const nlohmann::json& list, SceneObject& o, FileContext& ctx, int depth) {
    ReadContext::Scope scope(ctx, "children");
    if (!list.is_array()) return ctx.Error(std::string("expected a list of objects, got ") + list.type_name());
    for (size_t i = 0; i < list.size(); ++i) {
        ReadContext::Scope at(ctx, i);
        // A depth above 0 keeps children out of roots; their construction ends with the tree they
        // belong to.
        BuildObject(list[i], ctx, &o.GetTransform(), depth + 1);
    }
}

// Call it after the Add calls of a build. By then the ids of each file are known, in whatever
// order it lists its objects.
void SceneBuilder::Finish() {
    const TypeRegistry& registry = TypeRegistry::Get();
    // Entries are read in the order they were queued, with the saved path restored, so an error
    // still names a place such as "/objects/2/components/0".
    for (PendingFields& p : pending) {
        p.ctx->SetPathParts(std::move(p.path));
        registry.ReadFields(*p.type, p.type->fromComponent(p.component), *p.fields, *p.ctx, {"type"});
    }
    for (const auto& f : files) f->SetPathParts({});
    pending.clear();
    // Hooks run once every tree has its fields and every object knows it is active.
    scene.EndConstruction(roots);
    // Without this, a later build with the same builder would end construction of these trees a
    // second time.
    roots.clear();
}

}  // namespace bf
