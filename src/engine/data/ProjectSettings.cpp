/*
 * Reads the game's settings from JSON into one shared state and answers questions about them. Load
 * starts from Defaults(), lets the Read functions overwrite it entry by entry, then installs the
 * result whole, so a second file replaces the first instead of merging with it. The getters reach
 * the state through Get(), which loads project.json on first use. The raw document is kept beside
 * the typed values, and Value, String and SetValue address it by JSON pointer.
 */
#include "engine/data/ProjectSettings.h"

#include <algorithm>
#include <array>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/JsonFile.h"
#include "engine/data/ReadContext.h"

namespace bf {
namespace {

// An empty layer name marks an unnamed layer. Bit b of collides[a] says whether layers a and b
// collide, and bit a of collides[b] must say the same, so change both together.
struct Settings {
    std::array<std::string, ProjectSettings::kLayerCount> layers;
    std::array<uint32_t, ProjectSettings::kLayerCount> collides;
    std::vector<std::string> tags;
    Vector3 gravity{0, -9.81f, 0};
    float fixedDeltaTime = 0.02f;
    std::vector<InputAxis> axes;
    std::string version = "0.0.0";
    nlohmann::json document = nlohmann::json::object();
};

InputAxis KeyAxis(std::string name, std::vector<std::string> positive, std::vector<std::string> negative) {
    InputAxis a;
    a.name = std::move(name);
    a.positive = std::move(positive);
    a.negative = std::move(negative);
    return a;
}

// Turns off what is meant for keys: the fall back to 0, the snap, and the dead zone that would
// swallow small movements. Sensitivity is a plain scale here.
InputAxis MouseAxis(std::string name, InputAxis::Source source) {
    InputAxis a;
    a.name = std::move(name);
    a.source = source;
    a.gravity = 0;
    a.sensitivity = 0.1f;
    a.deadZone = 0;
    a.snap = false;
    return a;
}

Settings Defaults() {
    Settings s;
    s.layers[0] = "Default";
    s.layers[5] = "UI";
    // All bits set: every layer collides with every layer, itself included, until ignored pairs
    // clear bits.
    s.collides.fill(~0u);
    s.tags = {"Untagged", "MainCamera", "Player"};
    s.axes = ProjectSettings::BuiltInAxes();
    return s;
}

struct State {
    Settings settings = Defaults();
    bool loaded = false;
};
State& S() {
    static State state;
    return state;
}

// The names go into a fresh array, so a file with layers drops the built-in ones: unless it lists
// "UI", layer 5 becomes unnamed. If the value is not an object, the built-in names stay.
void ReadLayers(const nlohmann::json& j, Settings& s, ReadContext& ctx) {
    if (!j.is_object()) return void(ctx.Error("expected an object of layer names and numbers"));
    std::array<std::string, ProjectSettings::kLayerCount> layers;
    for (auto it = j.begin(); it != j.end(); ++it) {
        ReadContext::Scope scope(ctx, it.key());
        long long index = 0;
        if (!detail::ReadInteger(*it, index, 0, ProjectSettings::kLayerCount - 1, ctx)) continue;
        // Keys come in sorted order, so of {"Water": 4, "Enemy": 4} Enemy keeps layer 4 and Water
        // is reported.
        if (!layers[index].empty()) {
            ctx.Error("layer " + std::to_string(index) + " is already named '" + layers[index] + "'");
            continue;
        }
        layers[index] = it.key();
    }
    if (layers[0].empty()) layers[0] = "Default";
    s.layers = layers;
}

// Takes the settings as a parameter because ReadIgnoredPairs needs the names of the file being
// read, while the shared state still holds the previous ones. Unnamed layers are skipped, so an
// empty name gives -1.
int LayerIn(const Settings& s, std::string_view name) {
    for (int i = 0; i < ProjectSettings::kLayerCount; ++i)
        if (!s.layers[i].empty() && s.layers[i] == name) return i;
    return -1;
}

void ReadIgnoredPairs(const nlohmann::json& j, Settings& s, ReadContext& ctx) {
    if (!j.is_array()) return void(ctx.Error("expected a list of layer pairs [\"A\", \"B\"]"));
    for (size_t i = 0; i < j.size(); ++i) {
        ReadContext::Scope scope(ctx, i);
        const nlohmann::json& pair = j[i];
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            ctx.Error("expected a layer pair [\"A\", \"B\"]");
            continue;
        }
        const int a = LayerIn(s, pair[0].get<std::string>());
        const int b = LayerIn(s, pair[1].get<std::string>());
        if (a < 0 || b < 0) {
            ctx.Error("unknown layer '" + pair[a < 0 ? 0 : 1].get<std::string>() + "'");
            continue;
        }
        // Clears the pair in both rows to keep the matrix symmetric. For layers 3 and 5, bit 5
        // (0x20) leaves row 3 and bit 3 (0x08) leaves row 5; a layer paired with itself stops
        // colliding with itself.
        s.collides[a] &= ~(1u << b);
        s.collides[b] &= ~(1u << a);
    }
}

// Overwrites just the keys that are present, starting from the InputAxis defaults and not from a
// built-in axis of the same name.
void ReadAxis(const nlohmann::json& j, InputAxis& a, ReadContext& ctx) {
    if (!j.is_object()) return void(ctx.Error("expected an axis object"));
    for (auto it = j.begin(); it != j.end(); ++it) {
        ReadContext::Scope scope(ctx, it.key());
        const std::string& k = it.key();
        if (k == "name") detail::ReadString(*it, a.name, ctx);
        else if (k == "positive") ReadValue(*it, a.positive, ctx);
        else if (k == "negative") ReadValue(*it, a.negative, ctx);
        else if (k == "gravity") ReadValue(*it, a.gravity, ctx);
        else if (k == "sensitivity") ReadValue(*it, a.sensitivity, ctx);
        else if (k == "deadZone") ReadValue(*it, a.deadZone, ctx);
        else if (k == "snap") ReadValue(*it, a.snap, ctx);
        else if (k == "invert") ReadValue(*it, a.invert, ctx);
        else if (k == "source") {
            std::string source;
            if (!detail::ReadString(*it, source, ctx)) continue;
            if (source == "keys") a.source = InputAxis::Source::Keys;
            else if (source == "mouseX") a.source = InputAxis::Source::MouseX;
            else if (source == "mouseY") a.source = InputAxis::Source::MouseY;
            else if (source == "mouseWheel") a.source = InputAxis::Source::MouseWheel;
            else ctx.Error("unknown axis source '" + source + "' (keys, mouseX, mouseY or mouseWheel)");
        } else if (k != "//") {
            ctx.Error("an axis has no '" + k + "'");
        }
    }
    if (a.name.empty()) ctx.Error("an axis needs a name");
}

void ReadSettings(const nlohmann::json& doc, Settings& s, ReadContext& ctx) {
    if (!doc.is_object()) return void(ctx.Error("expected an object"));
    s.document = doc;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        ReadContext::Scope scope(ctx, it.key());
        const std::string& k = it.key();
        const nlohmann::json& v = *it;
        if (k == "version") {
            detail::ReadString(v, s.version, ctx);
        } else if (k == "tags") {
            std::vector<std::string> tags;
            if (ReadValue(v, tags, ctx)) {
                // Moves "Untagged" to the front, or adds it: ["Player", "Untagged"] becomes
                // ["Untagged", "Player"]. The file's list replaces the built-in tags.
                tags.erase(std::remove(tags.begin(), tags.end(), "Untagged"), tags.end());
                tags.insert(tags.begin(), "Untagged");
                s.tags = std::move(tags);
            }
        } else if (k == "physics") {
            if (!v.is_object()) {
                ctx.Error("expected an object");
                continue;
            }
            // Layers first: the collision pairs name them.
            if (auto layers = v.find("layers"); layers != v.end()) {
                ReadContext::Scope inner(ctx, "layers");
                ReadLayers(*layers, s, ctx);
            }
            // Keys arrive sorted, which would put "ignoredCollisions" before "layers"; hence the
            // separate lookup above.
            for (auto p = v.begin(); p != v.end(); ++p) {
                ReadContext::Scope inner(ctx, p.key());
                if (p.key() == "gravity") ReadValue(*p, s.gravity, ctx);
                else if (p.key() == "fixedDeltaTime") {
                    // Read into a local so that a step outside the range, such as 0 or 2, leaves
                    // the default in place.
                    float step = s.fixedDeltaTime;
                    if (ReadValue(*p, step, ctx)) {
                        if (step > 0 && step <= 1) s.fixedDeltaTime = step;
                        else ctx.Error("the fixed step must be in (0, 1] seconds");
                    }
                } else if (p.key() == "ignoredCollisions") ReadIgnoredPairs(*p, s, ctx);
                else if (p.key() != "layers" && p.key() != "//") ctx.Error("physics has no '" + p.key() + "'");
            }
        } else if (k == "input") {
            auto axes = v.is_object() ? v.find("axes") : v.end();
            if (axes == v.end() || !axes->is_array()) {
                ctx.Error("expected {\"axes\": [...]}");
                continue;
            }
            ReadContext::Scope inner(ctx, "axes");
            std::vector<InputAxis> list;
            for (size_t i = 0; i < axes->size(); ++i) {
                ReadContext::Scope at(ctx, i);
                InputAxis a;
                ReadAxis((*axes)[i], a, ctx);
                if (!a.name.empty()) list.push_back(std::move(a));
            }
            // The list replaces the built-in axes as a whole, so a file that lists just "Jump" has
            // no "Horizontal"; an empty list leaves no axes.
            s.axes = std::move(list);
        } else if (k != "services" && k != "//") {
            // Services are free-form, read by the modules that use them through Value().
            ctx.Error("project settings have no '" + k + "'");
        }
    }
}

}  // namespace

bool ProjectSettings::Load(const std::filesystem::path& file) {
    // Set for a failing file too, so that the getters do not try it again on each call.
    S().loaded = true;
    // Built aside from fresh defaults: an entry that a reload no longer finds returns to its
    // default instead of keeping the earlier file's value.
    Settings s = Defaults();
    const std::string shown = file.filename().string();
    std::string error;
    std::optional<nlohmann::json> doc = ReadJsonFile(file, shown, error);
    bool ok = true;
    if (!doc) {
        LogError("{}; using the built-in project settings", error);
        ok = false;
    } else {
        ReadContext ctx(shown);
        ReadSettings(*doc, s, ctx);
    }
    // Replaces what the getters gave out by reference or pointer, such as the results of Axis,
    // Tags or Value; callers must fetch these again after a load.
    S().settings = std::move(s);
    Time::fixedDeltaTime = S().settings.fixedDeltaTime;
    return ok;
}

void ProjectSettings::EnsureLoaded() {
    if (!S().loaded) Load(Assets::Root() / "project.json");
}

std::vector<InputAxis> ProjectSettings::BuiltInAxes() {
    return {KeyAxis("Horizontal", {"d", "right"}, {"a", "left"}), KeyAxis("Vertical", {"w", "up"}, {"s", "down"}),
            MouseAxis("Mouse X", InputAxis::Source::MouseX), MouseAxis("Mouse Y", InputAxis::Source::MouseY),
            MouseAxis("Mouse ScrollWheel", InputAxis::Source::MouseWheel)};
}

// Counts as loaded, so the next getter keeps these defaults instead of reading project.json over
// them.
void ProjectSettings::ResetToDefaults() {
    S().settings = Defaults();
    S().loaded = true;
}

namespace {
const Settings& Get() {
    ProjectSettings::EnsureLoaded();
    return S().settings;
}
}  // namespace

const std::string& ProjectSettings::LayerName(int layer) {
    static const std::string none;
    if (layer < 0 || layer >= kLayerCount) return none;
    return Get().layers[layer];
}

int ProjectSettings::NameToLayer(std::string_view name) { return name.empty() ? -1 : LayerIn(Get(), name); }

// With the built-in layers, {"Default", "UI"} gives 1 << 0 | 1 << 5 = 33. An empty list gives 0.
uint32_t ProjectSettings::LayerMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        if (layer < 0) LogError("there is no layer named '{}'", n);
        else mask |= 1u << layer;
    }
    return mask;
}

bool ProjectSettings::LayersCollide(int a, int b) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (Get().collides[a] >> b) & 1u;
}

uint32_t ProjectSettings::CollisionMask(int layer) {
    if (layer < 0 || layer >= kLayerCount) return 0;
    return Get().collides[layer];
}

const std::vector<std::string>& ProjectSettings::Tags() { return Get().tags; }

bool ProjectSettings::HasTag(std::string_view tag) {
    const auto& tags = Get().tags;
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

Vector3 ProjectSettings::Gravity() { return Get().gravity; }
float ProjectSettings::FixedDeltaTime() { return Get().fixedDeltaTime; }

const InputAxis* ProjectSettings::Axis(std::string_view name) {
    for (const InputAxis& a : Get().axes)
        if (a.name == name) return &a;
    return nullptr;
}

const std::vector<InputAxis>& ProjectSettings::Axes() { return Get().axes; }

const std::string& ProjectSettings::Version() { return Get().version; }

// Text that is no valid pointer, such as "services" without its leading '/', makes json_pointer
// throw and also ends as null. The reference goes into the stored document, so do not hold it
// across Load or SetValue.
const nlohmann::json& ProjectSettings::Value(std::string_view pointer) {
    static const nlohmann::json null;
    try {
        const nlohmann::json::json_pointer p{std::string(pointer)};
        const nlohmann::json& doc = Get().document;
        return doc.contains(p) ? doc.at(p) : null;
    } catch (const nlohmann::json::exception&) {
        return null;
    }
}

bool ProjectSettings::SetValue(std::string_view pointer, nlohmann::json value) {
    // Loads first; otherwise a later getter would load the file and discard the value set here.
    EnsureLoaded();
    try {
        // Missing objects on the way are created, while a pointer that leads through a string or
        // number throws. The typed fields were filled by Load and do not follow this change: a new
        // "/physics/gravity" shows in Value() but not in Gravity().
        S().settings.document[nlohmann::json::json_pointer{std::string(pointer)}] = std::move(value);
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

std::string ProjectSettings::String(std::string_view pointer, std::string fallback) {
    const nlohmann::json& v = Value(pointer);
    return v.is_string() ? v.get<std::string>() : fallback;
}

}  // namespace bf
