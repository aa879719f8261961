#pragma once
// Builds trees of scene objects from scene and template JSON. Every object of a build is created
// under construction; all fields (and every reference) are set before any hook runs, then each
// built root ends construction (OnCreate / OnEnable).
//
// An object: {"name", "id", "tag", "layer" (number or name), "active", "transform": {"position",
// "rotation" (Euler degrees or {"x","y","z","w"}), "scale"}, "components": [{"type", fields...}],
// "children": [...]}; or {"template": "@templates/x", with name, id, tag, layer, active,
// transform, "components" (fields by type, applied over the template's root; a type the root
// lacks is added) and "children" (added under the root)}. "//" keys are comments.
//
// Both may also list "nodes": additions to objects below them, found by path, such as the bones
// a ModelInstance builds: {"path": "Hips/Spine/Chest/Neck/Head", "id", "tag", "layer", "active",
// "transform", "components" (always added), "children"}. A path naming no node is an error.
// References reach nodes too: "#zombie@Hips/LeftUpperLeg/LeftLowerLeg" is that bone of the
// object with id zombie, "#zombie@Hips/Spine/CapsuleCollider" a component of one.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/data/ReadContext.h"

namespace bf {

class Scene;
class SceneObject;
class Template;
class Transform;
struct TypeRecord;
class Component;
class Object;

class SceneBuilder {
public:
    // Children (and template instances inside templates) deeper than this are refused.
    static constexpr int kMaxNesting = 256;

    explicit SceneBuilder(Scene& scene);
    ~SceneBuilder();
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    // The objects of a scene file ({"objects": [...]}). shownName: "scenes/Forest.scene.json".
    void AddSceneFile(const nlohmann::json& document, const std::string& shownName);
    // One instance of a template; null when its root could not be built. With recordSources the
    // template's own nodes are recorded as a scene file's are (a template opened for editing).
    SceneObject* AddTemplate(const Template& t, Transform* parent, bool recordSources = false);
    // Sets every field, then ends construction of every root built. Call once.
    void Finish();

    int ErrorCount() const;

    // What each object and component built straight from a scene file's own nodes came from
    // (the parts a template or a model adds have none): the scene writer's map back to the data.
    struct Source {
        Object* built;
        std::string pointer;  // JSON pointer of its node: "/objects/2/components/0"
    };
    void RecordSources(std::vector<Source>* out) { sources = out; }

private:
    class FileContext;
    struct PendingFields {
        FileContext* ctx;
        std::vector<std::string> path;
        const nlohmann::json* fields;
        Component* component;
        const TypeRecord* type;
    };

    FileContext& NewFile(const std::string& shownName, bool quiet);
    SceneObject* BuildObject(const nlohmann::json& node, FileContext& ctx, Transform* parent, int depth);
    SceneObject* BuildInstance(const nlohmann::json& node, FileContext& ctx, Transform* parent, int depth);
    void ApplySettings(const nlohmann::json& node, SceneObject& o, FileContext& ctx);
    void AddComponents(const nlohmann::json& list, SceneObject& o, FileContext& ctx, bool overrides);
    void AddToNodes(const nlohmann::json& list, SceneObject& o, FileContext& ctx, int depth);
    void AddChildren(const nlohmann::json& list, SceneObject& o, FileContext& ctx, int depth);

    Scene& scene;
    std::vector<std::unique_ptr<FileContext>> files;
    std::vector<PendingFields> pending;
    std::vector<SceneObject*> roots;
    std::vector<const Template*> templateStack;
    std::vector<Source>* sources = nullptr;
    int nesting = 0;  // objects being built, from the outermost root to the current one
};

}  // namespace bf
