/*
 * Turns the JSON description of an animator controller into the flat, index-linked tables of an
 * AnimatorController, and looks parameters, states and clips up for callers. Parameters are read
 * first, then layer after layer, and masks last, because each step resolves names against what the
 * earlier ones stored. States, trees and conditions refer to each other by index into the
 * controller's vectors, with -1 for something that could not be resolved. Problems go to the
 * ReadContext with the scope they occurred in, and reading carries on where it can, so one pass
 * can report several. A single new error makes the whole result null.
 */
#include "engine/animation/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <numeric>
#include <type_traits>

#include "engine/animation/Model.h"
#include "engine/data/Assets.h"
#include "engine/data/ReadContext.h"

namespace bf {

// Returns the index that conditions, blend trees and speed parameters store, or -1. It is also
// used while the controller is being read, when it sees only the parameters added so far.
int AnimatorController::FindParameter(uint32_t hash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].hash == hash) return static_cast<int>(i);
    return -1;
}

// A layer outside the range gives -1 just as an unknown state does, so a caller can't tell the two
// apart. The negative test has to come before the cast to size_t.
int AnimatorController::FindState(int layer, uint32_t hash) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layers.size()) return -1;
    const auto& states = layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == hash) return static_cast<int>(i);
    return -1;
}

// Has the shape of a ClipLookup: null means failure, with the reason in error. An empty model name
// is refused before anything is loaded, which is what happens when neither the controller nor the
// state or child names a model.
const AnimationClip* AnimatorController::AssetClip(std::string_view model, std::string_view clip, std::string& error) {
    if (model.empty()) {
        error = "no \"model\" says where clip '" + std::string(clip) + "' comes from";
        return nullptr;
    }
    const Model* m = Assets::TryLoad<Model>(model, error);
    if (!m) return nullptr;
    const AnimationClip* c = m->FindClip(clip);
    if (!c) error = "model '" + std::string(model) + "' has no clip '" + std::string(clip) + "'";
    return c;
}

namespace {

using Json = nlohmann::json;
using Scope = ReadContext::Scope;

// Fills one controller by recursive descent over the JSON. The methods report into ctx and return
// -1, false or nothing instead of throwing, and they may leave half-filled entries in out, which
// is acceptable only because AnimatorController::Read drops the controller after any error.
class Reader {
public:
    Reader(ReadContext& ctx, const AnimatorController::ClipLookup& lookup, AnimatorController& out)
        : ctx(ctx), lookup(lookup), out(out) {}

    void Read(const Json& j) {
        if (!Object(j)) return;
        Keys(j, {"model", "parameters", "layers"});
        if (auto it = j.find("model"); it != j.end()) String(*it, "model", defaultModel);
        // Must come before the layers: transitions, trees and speed parameters look their
        // parameter up at once and would otherwise find none.
        if (auto it = j.find("parameters"); it != j.end()) {
            Scope s(ctx, "parameters");
            Parameters(*it);
        }
        auto layers = j.find("layers");
        if (layers == j.end() || !layers->is_array() || layers->empty()) {
            ctx.Error("a controller needs \"layers\": a list with at least one layer");
            return;
        }
        Scope s(ctx, "layers");
        for (size_t i = 0; i < layers->size(); ++i) {
            Scope item(ctx, i);
            Layer((*layers)[i]);
        }
        // The channel list grows with every clip of every layer, so masks can be sized and matched
        // only after the last layer is read.
        Masks();
    }

private:
    bool Object(const Json& j) {
        if (j.is_object()) return true;
        ctx.Error(std::string("expected an object, got ") + j.type_name());
        return false;
    }

    // An unknown key is reported under its own scope but doesn't stop the reading of the known
    // ones.
    void Keys(const Json& j, std::initializer_list<std::string_view> known) {
        for (const auto& [key, value] : j.items())
            if (std::find(known.begin(), known.end(), key) == known.end()) {
                Scope s(ctx, key);
                ctx.Error("unknown key '" + key + "'");
            }
    }

    // On failure value keeps what it held, so callers can pass a field that already has its
    // default. The scope for key closes on return; a caller with more to say about the same key
    // opens it again.
    bool String(const Json& j, const char* key, std::string& value) {
        Scope s(ctx, key);
        if (!j.is_string() || j.get<std::string>().empty()) {
            ctx.Error("expected a non-empty text");
            return false;
        }
        value = j.get<std::string>();
        return true;
    }

    // An optional number or bool under key; false when absent or of another type (reported).
    template <class T>
    bool Optional(const Json& j, const char* key, T& value) {
        // An absent key leaves value alone, so the default set by the struct stays in force and
        // callers need no else branch. The return value tells whether the file gave the value,
        // which is how an exit time or an explicit loop flag is recognised.
        auto it = j.find(key);
        if (it == j.end()) return false;
        Scope s(ctx, key);
        const bool fits = std::is_same_v<T, bool> ? it->is_boolean() : it->is_number();
        if (!fits) {
            ctx.Error(std::string(std::is_same_v<T, bool> ? "expected true or false" : "expected a number") + ", got " +
                      it->type_name());
            return false;
        }
        value = it->get<T>();
        return true;
    }
    bool Number(const Json& j, const char* key, float& value) { return Optional(j, key, value); }
    bool Bool(const Json& j, const char* key, bool& value) { return Optional(j, key, value); }

    void Parameters(const Json& j) {
        if (!Object(j)) return;
        // nlohmann::json keeps object keys sorted, so the indices follow the names and not the
        // order in the text: "speed" written before "grounded" still gets index 1, and "grounded"
        // 0.
        for (const auto& [name, value] : j.items()) {
            Scope s(ctx, name);
            AnimatorParameter p;
            p.name = name;
            p.hash = AnimatorHash(name);
            std::string type;
            const Json* def = nullptr;
            if (value.is_string()) {
                type = value.get<std::string>();
            } else if (value.is_object()) {
                Keys(value, {"type", "default"});
                // A missing type, or one that is not text, leaves type empty and ends in the error
                // of the last branch below.
                if (auto t = value.find("type"); t != value.end() && t->is_string()) type = t->get<std::string>();
                if (auto d = value.find("default"); d != value.end()) def = &*d;
            }
            if (type == "float") p.type = AnimatorParameterType::Float;
            else if (type == "int") p.type = AnimatorParameterType::Int;
            else if (type == "bool") p.type = AnimatorParameterType::Bool;
            else if (type == "trigger") p.type = AnimatorParameterType::Trigger;
            else {
                ctx.Error("a parameter is \"float\", \"int\", \"bool\" or \"trigger\" (or {\"type\": ..., \"default\": ...})");
                continue;
            }
            if (def) {
                Scope d(ctx, "default");
                // A float accepts any number, so 1 will do; an int needs a JSON integer, so 1.0 is
                // refused. Bools and triggers both take true or false.
                const bool ok = (p.type == AnimatorParameterType::Float && def->is_number()) ||
                                (p.type == AnimatorParameterType::Int && def->is_number_integer()) ||
                                (p.type != AnimatorParameterType::Float && p.type != AnimatorParameterType::Int &&
                                 def->is_boolean());
                if (!ok) ctx.Error("the default does not fit the parameter's type");
                else if (p.type == AnimatorParameterType::Float) p.defaultFloat = def->get<float>();
                else if (p.type == AnimatorParameterType::Int) p.defaultInt = def->get<int>();
                else p.defaultBool = def->get<bool>();
            }
            // The keys of a JSON object are unique, so a hit here means two different names with
            // one hash. Lookups go by hash alone and would never reach the second one.
            if (out.FindParameter(p.hash) >= 0) ctx.Error("the name's hash collides with another parameter's");
            out.parameters.push_back(std::move(p));
        }
    }

    // Returns the index only if the parameter exists and has the wanted type, otherwise -1 with an
    // error already reported. String reports its own failures, so only the missing key is reported
    // here. Both callers ask for Float, which the message relies on.
    int Parameter(const Json& j, const char* key, AnimatorParameterType wanted) {
        std::string name;
        auto it = j.find(key);
        if (it == j.end() || !String(*it, key, name)) {
            if (it == j.end()) ctx.Error(std::string("\"") + key + "\" is missing");
            return -1;
        }
        Scope s(ctx, key);
        const int index = out.FindParameter(AnimatorHash(name));
        if (index < 0) ctx.Error("no parameter '" + name + "'");
        else if (out.parameters[static_cast<size_t>(index)].type != wanted) ctx.Error("'" + name + "' is not a float parameter");
        return index < 0 || out.parameters[static_cast<size_t>(index)].type != wanted ? -1 : index;
    }

    void Layer(const Json& j) {
        if (!Object(j)) return;
        Keys(j, {"name", "weight", "mask", "entry", "states", "anyState"});
        // The reference stays valid for the whole call because nothing below appends to
        // out.layers.
        AnimatorLayer& layer = out.layers.emplace_back();
        if (auto it = j.find("name"); it != j.end()) String(*it, "name", layer.name);
        else layer.name = "Layer " + std::to_string(out.layers.size() - 1);
        // The range test runs only if a weight was given; 0 and 1 themselves are allowed.
        if (Number(j, "weight", layer.weight) && !(layer.weight >= 0 && layer.weight <= 1)) {
            Scope s(ctx, "weight");
            ctx.Error("a layer's weight lies in 0..1");
        }
        if (auto it = j.find("mask"); it != j.end()) {
            Scope s(ctx, "mask");
            if (!it->is_array()) ctx.Error("expected a list of bone names");
            else
                for (size_t i = 0; i < it->size(); ++i) {
                    Scope item(ctx, i);
                    if ((*it)[i].is_string()) layer.mask.push_back((*it)[i].get<std::string>());
                    else ctx.Error("expected a bone name");
                }
        }
        auto states = j.find("states");
        if (states == j.end() || !states->is_array() || states->empty()) {
            ctx.Error("a layer needs \"states\": a list with at least one state");
            return;
        }
        // Names first: transitions may lead to states further down the list.
        for (size_t i = 0; i < states->size(); ++i) {
            // One state is made for each list entry, even for one that is not an object, so an
            // index means the same in the JSON list and in layer.states.
            AnimatorState& state = layer.states.emplace_back();
            const Json& s = (*states)[i];
            if (s.is_object())
                if (auto n = s.find("name"); n != s.end() && n->is_string()) state.name = n->get<std::string>();
            state.nameHash = AnimatorHash(state.name);
        }
        {
            Scope s(ctx, "states");
            for (size_t i = 0; i < states->size(); ++i) {
                Scope item(ctx, i);
                State((*states)[i], layer, i);
            }
        }
        if (auto it = j.find("entry"); it != j.end()) {
            std::string entry;
            if (String(*it, "entry", entry)) {
                Scope s(ctx, "entry");
                layer.entryState = StateIndex(layer, entry);
                // StateIndex has reported the unknown name; index 0 just keeps the field in range,
                // since the list is known not to be empty.
                if (layer.entryState < 0) layer.entryState = 0;
            }
        }
        if (auto it = j.find("anyState"); it != j.end()) {
            Scope s(ctx, "anyState");
            Transitions(*it, layer, layer.anyStateTransitions, true);
        }
    }

    // Compares the full names, not the hashes, and reports a miss in whatever scope the caller has
    // open.
    int StateIndex(const AnimatorLayer& layer, const std::string& name) {
        for (size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].name == name) return static_cast<int>(i);
        ctx.Error("the layer has no state '" + name + "'");
        return -1;
    }

    // Fills the slot Layer has already created and named; it never adds a state.
    void State(const Json& j, AnimatorLayer& layer, size_t index) {
        if (!Object(j)) return;
        Keys(j, {"name", "tag", "clip", "model", "loop", "blendTree", "speed", "speedParameter", "transitions"});
        AnimatorState& state = layer.states[index];
        if (state.name.empty()) {
            ctx.Error("a state needs a \"name\"");
        } else {
            // Comparing only with earlier states reports a clash at the later entry: if entries 0,
            // 1 and 2 share a name, entry 1 gets one error and entry 2 gets two. Hashes are
            // compared because FindState returns the first match and could not reach the later
            // state.
            for (size_t i = 0; i < index; ++i)
                if (layer.states[i].nameHash == state.nameHash) ctx.Error("two states are named '" + state.name + "'");
        }
        if (auto it = j.find("tag"); it != j.end() && String(*it, "tag", state.tag)) state.tagHash = AnimatorHash(state.tag);
        Number(j, "speed", state.speed);
        if (j.contains("speedParameter")) state.speedParameter = Parameter(j, "speedParameter", AnimatorParameterType::Float);
        // A state with neither key is accepted and keeps its default motion. "speed" beside the
        // clip belongs to the state and was read above; Motion ignores it.
        const bool clip = j.contains("clip"), tree = j.contains("blendTree");
        if (clip && tree) ctx.Error("a state plays a \"clip\" or a \"blendTree\", not both");
        else if (clip || tree) state.motion = Motion(j, defaultModel);
        else if (j.contains("model") || j.contains("loop")) ctx.Error("\"model\" and \"loop\" go with a \"clip\"");
        if (auto it = j.find("transitions"); it != j.end()) {
            Scope s(ctx, "transitions");
            // layer.states must not move while the transitions are read: it is already sized.
            Transitions(*it, layer, layer.states[index].transitions, false);
        }
    }

    // A leaf ("clip", with optional "model", "loop", "speed") or a tree ("blendTree").
    int Motion(const Json& j, const std::string& model) {
        // Returns an index into out.motions, or -1 after reporting an error. Callers make sure
        // that exactly one of "clip" and "blendTree" is present, and the lookup of "clip" below
        // depends on it. Motion and Tree call each other for nested trees, and a "model" given at
        // one level applies to everything beneath it.
        AnimatorMotion m;
        std::string modelRef = model;
        if (auto it = j.find("model"); it != j.end()) String(*it, "model", modelRef);
        if (auto it = j.find("blendTree"); it != j.end()) {
            if (j.contains("loop")) ctx.Error("\"loop\" goes with a \"clip\"; give it to the tree's children");
            Scope s(ctx, "blendTree");
            return Tree(*it, modelRef);
        }
        bool loop = false;
        const bool hasLoop = Bool(j, "loop", loop);
        std::string clipName;
        if (!String(*j.find("clip"), "clip", clipName)) return -1;
        Scope s(ctx, "clip");
        std::string error;
        // The lookup may explain its failure in error; if it leaves the text empty, a general
        // message is used instead.
        m.clip = lookup(modelRef, clipName, error);
        if (!m.clip) {
            ctx.Error(error.empty() ? "no clip '" + clipName + "'" : error);
            return -1;
        }
        // An explicit "loop" wins, even when false; otherwise the clip's own setting applies.
        m.loop = hasLoop ? loop : m.clip->loop;
        return AddLeaf(std::move(m));
    }

    int Tree(const Json& j, const std::string& model) {
        if (!Object(j)) return -1;
        // Trees nest for variety within a gait; deeper nesting is a mistake (and costs a frame).
        if (treeDepth >= kMaxTreeDepth) {
            ctx.Error("blend trees nest at most " + std::to_string(kMaxTreeDepth) + " deep");
            return -1;
        }
        // Counts down again on every way out of Tree, including the early returns, so sibling
        // trees don't add up. The outermost tree enters with level 0 and the eighth nested one
        // with 7; a ninth would find 8 and is refused above.
        struct Depth {
            int& level;
            explicit Depth(int& l) : level(l) { ++level; }
            ~Depth() { --level; }
        } depth(treeDepth);
        Keys(j, {"parameter", "children"});
        AnimatorMotion tree;
        // A bad parameter doesn't end the tree here: the children are still read so that their
        // errors show up too, and the -1 is acted on at the end.
        tree.parameter = Parameter(j, "parameter", AnimatorParameterType::Float);
        auto children = j.find("children");
        if (children == j.end() || !children->is_array() || children->empty()) {
            ctx.Error("a blend tree needs \"children\": a list with at least one motion");
            return -1;
        }
        std::vector<std::pair<float, int>> entries;
        {
            Scope s(ctx, "children");
            for (size_t i = 0; i < children->size(); ++i) {
                Scope item(ctx, i);
                const Json& c = (*children)[i];
                if (!Object(c)) continue;
                Keys(c, {"threshold", "clip", "model", "loop", "speed", "blendTree"});
                float threshold = 0;
                if (!Number(c, "threshold", threshold)) ctx.Error("a child needs a \"threshold\"");
                // Equal answers mean both keys or neither, and both cases are wrong.
                if (c.contains("clip") == c.contains("blendTree")) {
                    ctx.Error("a child plays a \"clip\" or a \"blendTree\"");
                    continue;
                }
                const int motion = Motion(c, model);
                if (motion < 0) continue;
                // Taken only after Motion returns, since Motion appends to out.motions and may
                // move its elements. For the same reason it must not be kept for the next child.
                AnimatorMotion& leaf = out.motions[static_cast<size_t>(motion)];
                // Applies to a nested tree as well as to a clip, as both are entries of
                // out.motions.
                if (Number(c, "speed", leaf.speed) && !(leaf.speed > 0)) {
                    Scope sp(ctx, "speed");
                    ctx.Error("a child's speed is above 0 (give the state a negative speed to play backwards)");
                    leaf.speed = 1;
                }
                entries.emplace_back(threshold, motion);
            }
        }
        // Puts the thresholds in ascending order whatever the order in the file, while children
        // with equal thresholds keep theirs: (1, a), (0, b), (1, c) becomes (0, b), (1, a), (1,
        // c).
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [threshold, motion] : entries) {
            tree.thresholds.push_back(threshold);
            tree.children.push_back(motion);
        }
        if (tree.parameter < 0 || tree.children.empty()) return -1;
        // Added after its children, so a child's index is always lower than its tree's: in an
        // empty controller a tree of two clips gives leaves 0 and 1 and the tree 2.
        out.motions.push_back(std::move(tree));
        return static_cast<int>(out.motions.size()) - 1;
    }

    // Maps the clip's bones to the controller's channels, one for each distinct bone path, shared
    // by all clips and layers. If the first clip has Hips and Hips/Spine, they become channels 0
    // and 1; a second clip with Hips/Spine and Hips/Head then gets trackChannels 1, 2. Each use of
    // a clip makes its own motion, so loop and speed can differ between uses.
    int AddLeaf(AnimatorMotion m) {
        for (const BoneCurves& bone : m.clip->bones) {
            int channel = -1;
            for (size_t c = 0; c < out.channels.size(); ++c)
                if (out.channels[c].path == bone.path) channel = static_cast<int>(c);
            if (channel < 0) {
                out.channels.push_back(AnimatorChannel{bone.path, bone.name});
                channel = static_cast<int>(out.channels.size()) - 1;
            }
            AnimatorChannel& ch = out.channels[static_cast<size_t>(channel)];
            // The flags add up over all clips: a channel has a position as soon as one of them has
            // position curves for that bone.
            ch.position = ch.position || !bone.position.Empty();
            ch.rotation = ch.rotation || !bone.rotation.Empty();
            ch.scale = ch.scale || !bone.scale.Empty();
            // One entry per bone in the clip's order, even for a bone without curves, so
            // trackChannels and clip->bones can be walked with the same index.
            m.trackChannels.push_back(channel);
        }
        out.motions.push_back(std::move(m));
        return static_cast<int>(out.motions.size()) - 1;
    }

    // Used for a state's own list and for the any-state list, which alone may have
    // "canTransitionToSelf". The states of the layer must all have their names by now, because
    // destinations are resolved at once. Entries are kept in file order.
    void Transitions(const Json& j, const AnimatorLayer& layer, std::vector<AnimatorTransition>& list, bool anyState) {
        if (!j.is_array()) {
            ctx.Error("expected a list of transitions");
            return;
        }
        for (size_t i = 0; i < j.size(); ++i) {
            Scope item(ctx, i);
            const Json& t = j[i];
            if (!Object(t)) continue;
            if (anyState) Keys(t, {"to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"});
            else Keys(t, {"to", "conditions", "exitTime", "duration", "offset"});
            AnimatorTransition tr;
            std::string to;
            if (auto it = t.find("to"); it == t.end()) ctx.Error("a transition needs \"to\"");
            else if (String(*it, "to", to)) {
                Scope s(ctx, "to");
                tr.destination = StateIndex(layer, to);
            }
            // Set by the presence of a valid number, so an exit time of 0 still counts as one.
            tr.hasExitTime = Number(t, "exitTime", tr.exitTime);
            if (Number(t, "duration", tr.duration) && !(tr.duration >= 0)) {
                Scope s(ctx, "duration");
                ctx.Error("a cross-fade lasts 0 seconds or more");
            }
            Number(t, "offset", tr.offset);
            Bool(t, "canTransitionToSelf", tr.canTransitionToSelf);
            if (auto it = t.find("conditions"); it != t.end()) {
                Scope s(ctx, "conditions");
                Conditions(*it, tr.conditions);
            }
            // Conditions that were refused are not in the list, so a transition whose conditions
            // all failed is reported here too.
            if (tr.conditions.empty() && !tr.hasExitTime) ctx.Error("a transition needs conditions or an exit time");
            if (tr.destination >= 0) list.push_back(std::move(tr));
        }
    }

    // The type of the parameter decides which modes are allowed, so the parameter is resolved
    // before the mode is judged. A condition with an unknown parameter or an unfit mode is left
    // out of the list.
    void Conditions(const Json& j, std::vector<AnimatorCondition>& list) {
        if (!j.is_array()) {
            ctx.Error("expected a list of conditions");
            return;
        }
        for (size_t i = 0; i < j.size(); ++i) {
            Scope item(ctx, i);
            const Json& c = j[i];
            if (!Object(c)) continue;
            Keys(c, {"parameter", "mode", "threshold"});
            std::string name, mode;
            if (!c.contains("parameter") || !String(*c.find("parameter"), "parameter", name)) {
                if (!c.contains("parameter")) ctx.Error("a condition needs a \"parameter\"");
                continue;
            }
            const int index = out.FindParameter(AnimatorHash(name));
            if (index < 0) {
                Scope s(ctx, "parameter");
                ctx.Error("no parameter '" + name + "'");
                continue;
            }
            const AnimatorParameterType type = out.parameters[static_cast<size_t>(index)].type;
            // Mode stays empty when the key is absent. Triggers and bools then take their usual
            // test, but a float or int condition has no default mode and is refused.
            if (auto m = c.find("mode"); m != c.end()) String(*m, "mode", mode);
            AnimatorCondition cond;
            cond.parameter = index;
            bool ok = true;
            switch (type) {
                case AnimatorParameterType::Trigger:
                    cond.mode = AnimatorConditionMode::Trigger;
                    ok = mode.empty() || mode == "Trigger";
                    break;
                case AnimatorParameterType::Bool:
                    cond.mode = mode == "IfNot" ? AnimatorConditionMode::IfNot : AnimatorConditionMode::If;
                    ok = mode.empty() || mode == "If" || mode == "IfNot";
                    break;
                case AnimatorParameterType::Float:
                case AnimatorParameterType::Int:
                    if (mode == "Greater") cond.mode = AnimatorConditionMode::Greater;
                    else if (mode == "Less") cond.mode = AnimatorConditionMode::Less;
                    else if (type == AnimatorParameterType::Int && mode == "Equals") cond.mode = AnimatorConditionMode::Equals;
                    else if (type == AnimatorParameterType::Int && mode == "NotEqual") cond.mode = AnimatorConditionMode::NotEqual;
                    else ok = false;
                    // Asked for only when the mode is valid, so a wrong mode doesn't bring a
                    // second error about the threshold.
                    if (ok && !Number(c, "threshold", cond.threshold)) ctx.Error("the condition needs a \"threshold\"");
                    break;
            }
            if (!ok) {
                Scope s(ctx, "mode");
                ctx.Error(type == AnimatorParameterType::Float ? "a float condition is Greater or Less"
                          : type == AnimatorParameterType::Int ? "an int condition is Equals, NotEqual, Greater or Less"
                          : type == AnimatorParameterType::Bool ? "a bool condition is If or IfNot"
                                                                : "a trigger condition has no mode but Trigger");
                continue;
            }
            list.push_back(cond);
        }
    }

    // A channel belongs to a layer's mask when a masked bone is on its path. Runs inside the
    // "layers" scope.
    void Masks() {
        for (size_t l = 0; l < out.layers.size(); ++l) {
            AnimatorLayer& layer = out.layers[l];
            // One flag per channel, in the order of out.channels. A layer without a mask gets 1
            // everywhere, so users of channelMask need no special case.
            layer.channelMask.assign(out.channels.size(), layer.mask.empty() ? 1 : 0);
            for (size_t m = 0; m < layer.mask.size(); ++m) {
                bool used = false;
                for (size_t c = 0; c < out.channels.size(); ++c) {
                    const std::string& path = out.channels[c].path;
                    size_t start = 0;
                    // Compares whole path segments, so a masked bone takes in everything below it.
                    // With mask "Spine", the path "Hips/Spine/Head" is tested as "Hips" (0 to 4)
                    // and then "Spine" (5 to 10), which matches; "Hips/Spine1" doesn't. After the
                    // last segment start is one past the size and the loop ends, before compare
                    // could throw for a position out of range.
                    while (start <= path.size()) {
                        size_t end = path.find('/', start);
                        if (end == std::string::npos) end = path.size();
                        if (path.compare(start, end - start, layer.mask[m]) == 0) {
                            layer.channelMask[c] = 1;
                            used = true;
                            break;
                        }
                        start = end + 1;
                    }
                }
                // Channels come from clips only, so a bone that exists in the model but is moved
                // by no clip of this controller ends up here as well.
                if (!used) {
                    Scope b(ctx, l);
                    Scope c(ctx, "mask");
                    Scope d(ctx, m);
                    ctx.Error("no animated bone lies at or below '" + layer.mask[m] + "'");
                }
            }
        }
    }

    ReadContext& ctx;
    const AnimatorController::ClipLookup& lookup;
    AnimatorController& out;
    // Stays empty if the controller names no model; each state then has to name its own.
    std::string defaultModel;
    static constexpr int kMaxTreeDepth = 8;
    // Number of trees being read at this moment, back at 0 between states.
    int treeDepth = 0;
};

}  // namespace

// Compares error counts because ctx may already hold errors from earlier reading, which must not
// reject this controller: 3 before and 3 after gives a controller, 3 and 4 gives null. The caller
// owns the result; its clips are plain pointers obtained from the lookup.
std::unique_ptr<AnimatorController> AnimatorController::Read(const nlohmann::json& j, ReadContext& ctx,
                                                             const ClipLookup& clips) {
    auto controller = std::make_unique<AnimatorController>();
    const int before = ctx.ErrorCount();
    Reader(ctx, clips, *controller).Read(j);
    if (ctx.ErrorCount() != before) return nullptr;
    return controller;
}

}  // namespace bf
