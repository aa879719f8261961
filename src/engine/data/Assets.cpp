/*
 * Turns an asset name into one shared object, with several caches on the way. A name already
 * resolved for its type returns at once. Otherwise it is checked and searched for in the assets
 * root, then in the generated root, and the file's canonical path selects the cached object, so
 * different spellings of a name meet in one object. Registered loaders build their own types,
 * while data assets are created from JSON through the type registry. Changing a root drops the
 * name caches but keeps loaded objects.
 */
#include "engine/data/Assets.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <system_error>
#include <unordered_map>

#include "engine/data/JsonFile.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"

namespace fs = std::filesystem;

namespace bf {
namespace {

struct Loader {
    AssetKind kind;
    std::function<void*(const AssetFile&)> load;
};

struct CachedAsset {
    void* pointer = nullptr;         // null: loading failed (not tried again)
    const TypeRecord* type = nullptr;  // data assets: the type the file declares
    std::string error;
};

struct State {
    fs::path root;
    fs::path generatedRoot;
    std::unordered_map<std::type_index, Loader> loaders;
    // Keyed by canonical path. Data assets use typeid(void) as the type part, so one file asked
    // for as a base and as a derived type gives one object. Being a std::map, it keeps references
    // to entries valid while nested loads insert more.
    std::map<std::pair<std::type_index, std::string>, CachedAsset> cache;
    std::unordered_map<const void*, std::string> names;
    // Names already resolved, so that loading by name again touches no file.
    std::map<std::pair<std::type_index, std::string>, void*> resolved;
    // (root, folder) -> name -> path relative to the root
    std::map<std::pair<std::string, std::string>, std::map<std::string, std::string>> indexes;

    State() {
        if (const char* env = std::getenv("BF_ASSETS"); env && *env) root = env;
        else root = BF_ASSETS_DIR;
#ifdef BF_GENERATED_DIR
        generatedRoot = BF_GENERATED_DIR;
#endif
        // The environment wins over the build's folder. With neither, generatedRoot stays empty
        // and Roots leaves it out.
        if (const char* env = std::getenv("BF_GENERATED"); env && *env) generatedRoot = env;
        loaders.emplace(typeid(Template),
                        Loader{AssetKind{"templates", {".template.json"}},
                               [](const AssetFile& f) -> void* { return Template::Load(f).release(); }});
    }
};

// Assets live for the whole process: the state is never destroyed, so nothing a scene still
// points at is freed during static destruction.
State& S() {
    static State* state = new State;
    return *state;
}

const AssetKind kDataKind{"data", {".json"}};
// Order matters: with english.xml and english.txt both directly in the kind's folder, this kind
// picks the .xml, while kTextKind picks the .txt.
const AssetKind kLangKind{"lang", {".xml", ".txt", ".json"}};
const AssetKind kTextKind{"text", {".txt", ".xml", ".json"}};

// A name is "file name without extensions".
std::string StemOf(const std::string& fileName) { return fileName.substr(0, fileName.find('.')); }

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The name as a relative path of plain parts, or nothing (with the reason) when it is not one.
std::optional<std::string> CheckName(std::string_view name, std::string& error) {
    const std::string shown(name);
    if (!name.empty() && name.front() == '@') name.remove_prefix(1);
    if (name.empty()) {
        error = "an empty asset name";
        return std::nullopt;
    }
    if (name.front() == '/') {
        error = "'" + shown + "' is not a valid asset name: absolute paths are not allowed";
        return std::nullopt;
    }
    // The cast keeps UTF-8 names valid: where char is signed, bytes from 0x80 up are negative and
    // would count as control characters.
    for (char c : name)
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20) {
            error = "'" + shown + "' is not a valid asset name: it has a backslash or a control character";
            return std::nullopt;
        }
    size_t start = 0;
    // The <= lets the loop see the empty part after a trailing slash: for "a/" the second pass has
    // start 2, equal to the size, finds an empty part and refuses the name.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part == "..") {
            error = "'" + shown + "' is not a valid asset name: it leaves the assets folder";
            return std::nullopt;
        }
        if (part.empty() || part == ".") {
            error = "'" + shown + "' is not a valid asset name: it has an empty or '.' part";
            return std::nullopt;
        }
        start = end + 1;
    }
    return std::string(name);
}

// The file is a regular file inside root once every link is followed.
bool InsideRoot(const fs::path& root, const fs::path& file) {
    std::error_code ec;
    const fs::path r = fs::canonical(root, ec);
    if (ec) return false;
    const fs::path f = fs::canonical(file, ec);
    if (ec || !fs::is_regular_file(f, ec)) return false;
    auto ri = r.begin(), fi = f.begin();
    // Compares whole path parts, not characters, so /assets2/x does not pass as being inside
    // /assets.
    for (; ri != r.end(); ++ri, ++fi)
        if (fi == f.end() || *ri != *fi) return false;
    return true;
}

// The order sets priority: a match in the assets folder hides one in the generated folder.
std::vector<fs::path> Roots() {
    std::vector<fs::path> roots{S().root};
    if (!S().generatedRoot.empty() && S().generatedRoot != S().root) roots.push_back(S().generatedRoot);
    return roots;
}

const std::map<std::string, std::string>& Index(const fs::path& root, const AssetKind& kind) {
    auto key = std::make_pair(root.string(), kind.folder);
    auto it = S().indexes.find(key);
    if (it != S().indexes.end()) return it->second;
    // The entry exists before the folder is checked, so a missing folder is remembered as an empty
    // index until Rescan.
    std::map<std::string, std::string>& index = S().indexes[key];
    std::error_code ec;
    const fs::path folder = root / kind.folder;
    if (!fs::is_directory(folder, ec)) return index;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator i(folder, ec), end; !ec && i != end; i.increment(ec))
        if (i->is_regular_file(ec)) files.push_back(i->path());
    // Directory iteration has no fixed order; sorting makes the winner among equal names the same
    // on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        const std::string fileName = f.filename().string();
        const bool matches = std::any_of(kind.extensions.begin(), kind.extensions.end(),
                                         [&](const std::string& e) { return EndsWith(fileName, e); });
        if (!matches) continue;
        const std::string relative = f.lexically_relative(root).generic_string();
        // Only the part before the first dot counts: walker.template.json is indexed as "walker",
        // and emplace keeps the earlier file when the name is taken.
        auto [at, added] = index.emplace(StemOf(fileName), relative);
        if (!added) LogWarning("two assets are named '{}': {} and {}; the first is used", at->first, at->second, relative);
    }
    return index;
}

// Tries direct paths before the index, and finishes one root before starting the next, so a nested
// file in the assets folder beats a direct match in the generated one. When nothing is found,
// error starts with "no asset", a prefix the callers test for; a malformed name gives a different
// text.
std::optional<AssetFile> Find(std::string_view rawName, const AssetKind& kind, std::string& error) {
    std::optional<std::string> name = CheckName(rawName, error);
    if (!name) return std::nullopt;
    // A bare name is only looked for in the kind's folder; a path also from the root.
    const bool bare = name->find('/') == std::string::npos;
    std::vector<std::string> bases;
    if (!bare) bases.push_back(*name);
    // With the folder "templates", "zombies/walker" gives the bases "zombies/walker" and
    // "templates/zombies/walker"; "templates/zombies/walker" gives only itself, and "walker" gives
    // only "templates/walker".
    if (!kind.folder.empty() && name->rfind(kind.folder + "/", 0) != 0) bases.push_back(kind.folder + "/" + *name);
    for (const fs::path& root : Roots()) {
        auto tryFile = [&](const std::string& relative) -> std::optional<AssetFile> {
            const fs::path file = root / relative;
            std::error_code ec;
            if (!fs::exists(file, ec)) return std::nullopt;
            // A file that links out of the root counts as not found, and the search goes on.
            if (!InsideRoot(root, file)) return std::nullopt;
            const std::string fileName = file.filename().string();
            return AssetFile{fs::canonical(file, ec), relative, StemOf(fileName)};
        };
        for (const std::string& base : bases) {
            for (const std::string& ext : kind.extensions) {
                if (EndsWith(base, ext))
                    if (auto f = tryFile(base)) return f;
            }
            for (const std::string& ext : kind.extensions)
                if (auto f = tryFile(base + ext)) return f;
        }
        if (bare) {
            const auto& index = Index(root, kind);
            if (auto it = index.find(*name); it != index.end())
                if (auto f = tryFile(it->second)) return f;
        }
    }
    error = "no asset '" + std::string(rawName) + "'";
    return std::nullopt;
}

void* LoadDataAsset(const TypeRecord& wanted, std::string_view name, std::string& error) {
    std::optional<AssetFile> file = Find(name, kDataKind, error);
    if (!file) {
        // Only the generic not-found text is replaced by one naming the type; a reason from
        // CheckName is kept.
        if (error.rfind("no asset", 0) == 0) error = "no " + wanted.name + " asset '" + std::string(name) + "'";
        return nullptr;
    }
    auto key = std::make_pair(std::type_index(typeid(void)), file->path.string());
    auto it = S().cache.find(key);
    if (it == S().cache.end()) {
        // Inserted before parsing, so a failure leaves an entry with a null pointer and its error,
        // and later requests report that without reading the file again.
        it = S().cache.emplace(key, CachedAsset{}).first;
        CachedAsset& entry = it->second;
        std::optional<nlohmann::json> json = ReadJsonFile(file->path, file->relative, entry.error);
        const TypeRecord* type = nullptr;
        if (json) {
            auto typeField = json->is_object() ? json->find("type") : json->end();
            if (!json->is_object() || typeField == json->end() || !typeField->is_string()) {
                entry.error = file->relative + ": a data asset is an object with \"type\"";
            } else if (!(type = TypeRegistry::Get().Find(typeField->get<std::string>())) ||
                       type->kind != TypeKind::DataAsset) {
                entry.error = file->relative + ": /type: unknown data asset type '" + typeField->get<std::string>() + "'";
                type = nullptr;
            } else if (!type->create) {
                entry.error = file->relative + ": " + type->name + " cannot be created";
                type = nullptr;
            }
        }
        if (type) {
            // Cached before its fields are read, so assets that refer to each other load.
            entry.pointer = type->create();
            entry.type = type;
            S().names[entry.pointer] = file->name;
            ReadContext ctx(file->relative);
            // Can lead back into LoadDataAsset: if A names B and B names A, reading A's fields
            // loads B, whose reference finds A's entry and takes its pointer while A is still
            // incomplete.
            TypeRegistry::Get().ReadFields(*type, entry.pointer, *json, ctx, {"type"});
            if (type->loaded) type->loaded(entry.pointer);
        } else {
            LogError("{}", entry.error);
        }
    }
    const CachedAsset& entry = it->second;
    if (!entry.pointer) {
        error = "cannot load " + wanted.name + " '" + std::string(name) + "' (" + entry.error + ")";
        return nullptr;
    }
    // The object has the type its file declares, so the fit is checked on each request; a mismatch
    // fails that request but leaves the cached asset usable for others.
    void* p = entry.type->ConvertTo(wanted, entry.pointer);
    if (!p) error = "'" + std::string(name) + "' is a " + entry.type->name + ", not a " + wanted.name;
    return p;
}

// A registered loader takes precedence; the type registry is asked only when there is none.
void* LoadUncached(std::type_index type, std::string_view name, std::string& error) {
    auto loader = S().loaders.find(type);
    if (loader == S().loaders.end()) {
        const TypeRecord* record = TypeRegistry::Get().Find(type);
        if (record && record->kind == TypeKind::DataAsset) return LoadDataAsset(*record, name, error);
        error = "assets of type " + detail::TypeName(type) + " cannot be loaded (no loader is registered)";
        return nullptr;
    }
    std::optional<AssetFile> file = Find(name, loader->second.kind, error);
    if (!file) {
        if (error.rfind("no asset", 0) == 0) error = "no " + detail::TypeName(type) + " asset '" + std::string(name) + "'";
        return nullptr;
    }
    auto key = std::make_pair(type, file->path.string());
    auto it = S().cache.find(key);
    if (it == S().cache.end()) {
        CachedAsset entry;
        entry.pointer = loader->second.load(*file);
        if (entry.pointer) S().names[entry.pointer] = file->name;
        it = S().cache.emplace(key, std::move(entry)).first;
    }
    if (!it->second.pointer) error = "cannot load " + file->relative;
    return it->second.pointer;
}

}  // namespace

void Assets::SetRoot(const fs::path& root) {
    S().root = root;
    // Loaded objects stay cached under their canonical paths, so old pointers remain valid and
    // only later lookups use the new root.
    Rescan();
}
const fs::path& Assets::Root() { return S().root; }
void Assets::SetGeneratedRoot(const fs::path& root) {
    S().generatedRoot = root;
    Rescan();
}
const fs::path& Assets::GeneratedRoot() { return S().generatedRoot; }
void Assets::Rescan() {
    S().indexes.clear();
    S().resolved.clear();
}

void Assets::RegisterLoaderErased(std::type_index type, AssetKind kind, std::function<void*(const AssetFile&)> load) {
    S().loaders[type] = Loader{std::move(kind), std::move(load)};
}

void* Assets::LoadErased(std::type_index type, std::string_view name, std::string& error) {
    auto key = std::make_pair(type, std::string(name));
    // The key is the name as written, so "@walker" and "walker" are two entries leading to the
    // same object. A hit leaves error untouched.
    if (auto it = S().resolved.find(key); it != S().resolved.end()) return it->second;
    void* p = LoadUncached(type, name, error);
    if (p) S().resolved.emplace(std::move(key), p);
    return p;
}


std::optional<AssetFile> Assets::Resolve(std::string_view name, const AssetKind& kind, std::string& error) {
    return Find(name, kind, error);
}

std::vector<std::string> Assets::Names(const AssetKind& kind) {
    std::vector<std::string> out;
    for (const fs::path& root : Roots())
        for (const auto& entry : Index(root, kind)) out.push_back(entry.first);
    std::sort(out.begin(), out.end());
    // Names are unique within one index, but both roots may hold the same one; unique relies on
    // the sort before it.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<void*> Assets::LoadedErased(std::type_index type) {
    // Null for an unregistered type; then only assets cached under exactly that type are returned.
    const TypeRecord* record = TypeRegistry::Get().Find(type);
    std::vector<void*> out;
    for (const auto& [key, entry] : S().cache) {
        if (!entry.pointer) continue;
        if (key.first == type) out.push_back(entry.pointer);
        else if (entry.type && record)  // a data asset, of T or of a type derived from it
            if (void* p = entry.type->ConvertTo(*record, entry.pointer)) out.push_back(p);
    }
    return out;
}

const std::string* Assets::NameOf(const void* asset) {
    auto it = S().names.find(asset);
    return it == S().names.end() ? nullptr : &it->second;
}

std::optional<std::string> Assets::LoadText(std::string_view name) {
    std::string error;
    std::optional<AssetFile> file = Find(name, kLangKind, error);
    // The second search runs only when the first found nothing; a malformed name would fail the
    // same way again.
    if (!file && error.rfind("no asset", 0) == 0) file = Find(name, kTextKind, error);
    if (!file) {
        if (error.rfind("no asset", 0) == 0) error = "no text asset '" + std::string(name) + "'";
        LogError("{}", error);
        return std::nullopt;
    }
    std::optional<std::string> text = ReadTextFile(file->path);
    if (!text) LogError("{}: cannot read the file", file->relative);
    return text;
}

}  // namespace bf
