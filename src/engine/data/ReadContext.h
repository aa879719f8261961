#pragma once
// What a field reader needs while it reads one file: where it is (file and JSON path) for error
// messages, how to find "#id" objects of the same file, and a map that re-targets references
// when a tree is cloned.
#include <cstddef>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace bf {

class Object;
class SceneObject;

class ReadContext {
public:
    // file: as shown in messages, relative to its root ("scenes/Forest.scene.json").
    explicit ReadContext(std::string file) : file(std::move(file)) {}
    virtual ~ReadContext() = default;
    ReadContext(const ReadContext&) = delete;
    ReadContext& operator=(const ReadContext&) = delete;

    const std::string& File() const { return file; }

    // Logs "<file>: <json path>: <message>" (nothing while quiet) and counts it.
    void Error(std::string_view message);
    int ErrorCount() const { return errorCount; }
    // Errors are counted but not logged (a template's own errors are shown once).
    void SetQuiet(bool q) { quiet = q; }
    bool Quiet() const { return quiet; }

    // The JSON pointer of the value being read ("/objects/2/components/0/maxHealth").
    std::string Path() const;
    // Saved and restored by loaders that come back to a value later.
    const std::vector<std::string>& PathParts() const { return path; }
    void SetPathParts(std::vector<std::string> parts) { path = std::move(parts); }
    class Scope {
    public:
        Scope(ReadContext& c, std::string_view key) : ctx(c) { ctx.path.emplace_back(key); }
        Scope(ReadContext& c, size_t index) : ctx(c) { ctx.path.emplace_back(std::to_string(index)); }
        ~Scope() { ctx.path.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReadContext& ctx;
    };

    // The object with this id in the file being read; null when there is none (or the file is
    // not a scene or template). Object references are refused when AllowsObjects() is false.
    virtual SceneObject* FindId(std::string_view id) const;
    virtual bool AllowsObjects() const { return false; }

private:
    std::string file;
    std::vector<std::string> path;
    int errorCount = 0;
    bool quiet = false;
};

// Where the references of a cloned tree go: originals inside the tree map to their clones,
// everything else maps to itself.
class ObjectRemap {
public:
    void Add(const Object* original, Object* clone) { map[original] = clone; }
    Object* Map(Object* o) const {
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    }
    bool Empty() const { return map.empty(); }

private:
    std::unordered_map<const Object*, Object*> map;
};

}  // namespace bf
