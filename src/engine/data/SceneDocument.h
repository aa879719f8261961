#pragma once
// A scene or template file opened for editing (a template when its name ends in
// ".template.json"): its objects built into a scene, and the file written back from
// what those objects became. Only what changed is rewritten (see JsonText): objects removed,
// moved to another parent or reordered, their names, tags, layers, activity and transforms, and
// components destroyed; objects and components added through AddInstance and AddComponent.
// Everything else keeps its text, so an untouched file saves to the same bytes.
//
// Parts that a template makes cannot be removed from data: a destroyed component of a template
// instance is written as switched off ({"type": ..., "enabled": false}); a template's inner
// objects are not written at all (their template makes them again).
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/JsonText.h"

namespace bf {

class Component;
class Object;
class Scene;
class SceneObject;

class SceneDocument {
public:
    // Reads and parses the file; false with "<shownName>:<line>:<column>: ..." in error.
    bool Read(const std::filesystem::path& file, std::string shownName, std::string& error);
    // The same from text.
    bool Parse(std::string text, std::string shownName, std::string& error);

    // Builds the file's objects into scene (a template: one instance of it, at the scene's root);
    // returns the number of load errors (logged).
    int Build(Scene& scene);

    // An object made after Build, written as an instance of a template ("@templates/...").
    void AddInstance(SceneObject& object, std::string templateRef);
    // A component added after Build, written as this entry ({"type": ..., fields}).
    void AddComponent(Component& component, OrderedJson entry);
    // Objects the document writes (built from its own nodes or added); false for template parts.
    bool Writes(const SceneObject& object) const;

    // The file's text with the scene's changes folded in.
    std::string Write() const;
    // Writes the text to a temporary file beside `file` and renames it over the file.
    bool Save(const std::filesystem::path& file, std::string& error) const;

    const std::string& OriginalText() const { return text; }
    const std::string& ShownName() const { return shownName; }

private:
    struct ObjectRecord {
        Ref<Object> object;
        std::string pointer;      // its node in the file ("" for a template's root)
        bool added = false;       // made after Build, written as an instance of templateRef
        std::string templateRef;
        std::string name, tag;
        int layer = 0;
        bool active = true;
        Vector3 position{0}, scale{1};
        Quaternion rotation = QuaternionIdentity;
        std::vector<Ref<Component>> components;  // the object's components after Build
        std::vector<std::string> componentTypes;
    };
    struct ComponentRecord {
        Ref<Component> component;
        std::string pointer;  // its entry in the file
        OrderedJson entry;    // added components
    };
    OrderedJson Node(const SceneObject& o, const ObjectRecord& r) const;
    const ObjectRecord* Find(const SceneObject& o) const;
    static void Snapshot(const SceneObject& o, ObjectRecord& r);

    std::string text;
    std::string shownName;
    bool isTemplate = false;
    OrderedJson document;
    JsonText layout;
    Scene* scene = nullptr;
    std::unordered_map<const Object*, ObjectRecord> objects;
    std::unordered_map<const Object*, ComponentRecord> components;
    std::vector<const Object*> addedComponents;  // in the order added
};

}  // namespace bf
