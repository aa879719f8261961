/*
 * Turns JSON poses and clips into joint curves and samples them as quaternion tracks. Load
 * resolves the named poses of one source, then stores what ReadClip makes of each clip in the
 * `clips` map. Sample looks a clip up and calls Evaluate for each output time; Evaluate adds the
 * base pose to what EvaluateCurve interpolates or, for a derived clip, evaluates the source and
 * mirrors or reverses it. Angles stay Euler degrees until Sample converts them. Input is checked
 * while reading, and the code after a Fail relies on it not returning.
 */
#include "models/ClipLibrary.h"

#include "common/Error.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace bf::assetgen {

namespace {

using Key = ClipLibrary::Key;
using Curve = ClipLibrary::Curve;
using Pose = ClipLibrary::Pose;

// Reflects a rotation in the plane x = 0, swapping left and right. A turn about x keeps its sense,
// turns about y and z change sign: (10, 20, 30) becomes (10, -20, -30).
glm::vec3 MirrorEuler(glm::vec3 e) { return {e.x, -e.y, -e.z}; }

// The key k places away from the first, wrapping around a looping clip.
Key KeyAt(const Curve& c, long k, float length) {
    long n = long(c.size());
    // Rounds down for negative k, where plain integer division would round towards zero. With n =
    // 4, k = -1 gives wraps = -1 and so key 3, one length earlier; k = 5 gives key 1, one length
    // later.
    long wraps = k >= 0 ? k / n : -((-k + n - 1) / n);
    Key key = c[size_t(k - wraps * n)];
    key.time += float(wraps) * length;
    return key;
}

// Monotone cubic tangents: smooth through the keys without overshooting them, so that a
// limb never swings past the pose it was keyed to.
float Tangent(float p0, float p1, float p2, float t0, float t1, float t2) {
    float before = (p1 - p0) / (t1 - t0), after = (p2 - p1) / (t2 - t1);
    // The key is a peak, a dip or the edge of a hold, and a level tangent keeps the curve from
    // passing it.
    if (before * after <= 0) return 0;
    float m = (p2 - p0) / (t2 - t0);
    // Three times the gentler slope keeps a cubic segment monotone. Values 0, 10, 11 at times 0,
    // 1, 2 have slopes 10 and 1, so the mean slope 5.5 is cut to 3.
    float limit = 3 * std::min(std::abs(before), std::abs(after));
    return std::clamp(m, -limit, limit);
}

// An empty curve gives zero, which leaves the base pose unchanged, and a single key holds
// throughout. Outside its keys a looping curve runs on to the next lap, while others hold their
// end values. Key times must rise strictly, or the segment length h would be zero.
glm::vec3 EvaluateCurve(const Curve& c, float time, float length, bool loop, bool linear) {
    if (c.empty()) return glm::vec3(0);
    if (c.size() == 1) return c.front().value;
    long n = long(c.size());
    long i;  // segment from key i to key i + 1
    if (loop) {
        time = std::fmod(time, length);
        if (time < 0) time += length;
        // A time ahead of the first key belongs to the segment across the seam. With length 2 and
        // keys at 0.5 and 1.5, time 0.2 becomes 2.2, between 1.5 and the first key's next lap at
        // 2.5, so s = 0.7.
        if (time < c.front().time) time += length;
        i = n - 1;
        for (long k = 0; k + 1 < n; ++k) {
            if (time < c[size_t(k + 1)].time) {
                i = k;
                break;
            }
        }
    } else {
        if (time <= c.front().time) return c.front().value;
        if (time >= c.back().time) return c.back().value;
        // The two checks above put time strictly between the first and last key, so the search
        // ends before i + 1 passes the end.
        i = 0;
        while (time >= c[size_t(i + 1)].time) ++i;
    }
    Key a = KeyAt(c, i, length), b = KeyAt(c, i + 1, length);
    float h = b.time - a.time;
    float s = (time - a.time) / h;
    if (linear) return glm::mix(a.value, b.value, s);
    // The end keys of a clip that does not loop lack a neighbour on one side; their tangent is
    // zero, so smooth motion eases out of the first key and into the last.
    bool hasBefore = loop || i > 0, hasAfter = loop || i + 2 < n;
    Key before = hasBefore ? KeyAt(c, i - 1, length) : a;
    Key after = hasAfter ? KeyAt(c, i + 2, length) : b;
    float s2 = s * s, s3 = s2 * s;
    // Cubic Hermite weights: at s = 0 only h00 is left and at s = 1 only h01, so the curve meets
    // both keys. The tangents are per second, and the factor h in the sum converts them to slopes
    // over s.
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    glm::vec3 result;
    for (int d = 0; d < 3; ++d) {
        float ma = hasBefore ? Tangent(before.value[d], a.value[d], b.value[d], before.time, a.time, b.time) : 0;
        float mb = hasAfter ? Tangent(a.value[d], b.value[d], after.value[d], a.time, b.time, after.time) : 0;
        result[d] = h00 * a.value[d] + h10 * h * ma + h01 * b.value[d] + h11 * h * mb;
    }
    return result;
}

int ReadJointName(const JsonNode& node, const std::string& name) {
    int joint = FindJoint(name);
    if (joint < 0) node.Fail("unknown joint \"" + name + "\"");
    return joint;
}

// {"Joint": [x, y, z], ..., "move": [dx, dy, dz], "pose": "other"}: an optional named pose
// first, then the listed values over it.
Pose ReadPose(const JsonNode& node, const std::map<std::string, Pose>& poses, bool allowTime) {
    node.ExpectObject();
    Pose pose;
    // Copied before the loop, so the listed values win whatever the key order. A joint set by
    // neither stays without a value, which is not the same as zero: ReadClip skips it in a frame
    // that names no pose.
    if (node.Has("pose")) {
        JsonNode ref = node["pose"];
        auto it = poses.find(ref.AsString());
        if (it == poses.end()) ref.Fail("unknown pose \"" + ref.AsString() + "\"");
        pose = it->second;
    }
    for (const auto& item : node.Value().items()) {
        const std::string& key = item.key();
        JsonNode value = node[key.c_str()];
        if (key == "pose" || (allowTime && key == "time")) continue;
        if (key == "move") {
            pose.move = ReadVec3(value);
        } else {
            pose.rotation[size_t(ReadJointName(value, key))] = ReadVec3(value);
        }
    }
    return pose;
}

Curve ReadKeys(const JsonNode& node, float length, bool loop) {
    Curve curve;
    for (size_t i = 0; i < node.Size(); ++i) {
        JsonNode key = node[i];
        if (key.Size() != 4) key.Fail("expected [time, x, y, z]");
        Key k{float(key[size_t(0)].AsNumber()), {key[1].AsNumber(), key[2].AsNumber(), key[3].AsNumber()}};
        // A looping clip refuses a key at `length`, because it would coincide with a key at 0 of
        // the next lap and leave a segment of no duration.
        if (k.time < 0 || k.time > length || (loop && k.time >= length)) {
            key.Fail(loop ? "a looping clip's keys lie in [0, length)" : "keys lie in [0, length]");
        }
        if (!curve.empty() && k.time <= curve.back().time) key.Fail("key times must increase");
        curve.push_back(k);
    }
    if (curve.empty()) node.Fail("a track needs at least one key");
    return curve;
}

// Unlike a key, an event may sit exactly at `length` even in a looping clip. Absent arguments stay
// unset, so a given 0 remains distinct from none.
ClipEvent ReadEvent(const JsonNode& node, float length) {
    node.CheckKeys({"time", "function", "string", "int", "float"});
    ClipEvent event;
    event.time = float(node["time"].AsNumber());
    if (event.time < 0 || event.time > length) node["time"].Fail("an event lies in [0, length]");
    event.function = node["function"].AsString();
    if (event.function.empty()) node["function"].Fail("must not be empty");
    if (node.Has("string")) event.text = node["string"].AsString();
    if (node.Has("int")) event.intValue = node["int"].AsInt();
    if (node.Has("float")) event.floatValue = float(node["float"].AsNumber());
    return event;
}

}  // namespace

// The rightmost factor acts first. Changing the order would alter authored poses that turn about
// more than one axis.
glm::quat EulerToQuat(glm::vec3 degrees) {
    glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Returns the Definition without storing it; Load does that. A derived clip leaves its curves
// empty, as Evaluate goes back to the source by name. Other clips may mix tracks and frames, as
// long as no joint is keyed by both.
ClipLibrary::Definition ClipLibrary::ReadClip(const JsonNode& node, const std::string& library,
                                              const std::map<std::string, Pose>& poses) {
    node.CheckKeys({"length", "loop", "interpolation", "base", "tracks", "frames", "events", "derive"});
    Definition clip;
    if (node.Has("derive")) {
        JsonNode derive = node["derive"];
        derive.CheckKeys({"from", "mirror", "reverse"});
        clip.derivedFrom = library + "/" + derive["from"].AsString();
        auto source = clips.find(clip.derivedFrom);
        if (source == clips.end()) derive["from"].Fail("unknown clip (a clip derives from one listed before it)");
        // With a single level of derivation Evaluate reaches real curves in one step, and no
        // circle can form.
        if (!source->second.derivedFrom.empty()) derive["from"].Fail("derive from a clip that is not derived");
        for (const char* key : {"length", "loop", "interpolation", "base", "tracks", "frames"}) {
            if (node.Has(key)) node[key].Fail("a derived clip takes this from its source");
        }
        clip.length = source->second.length;
        clip.loop = source->second.loop;
        clip.mirror = derive.Bool("mirror", false);
        clip.reverse = derive.Bool("reverse", false);
        if (node.Has("events")) {
            for (size_t i = 0; i < node["events"].Size(); ++i) {
                clip.events.push_back(ReadEvent(node["events"][i], clip.length));
            }
        } else {
            // Inherited events follow the motion: reversed in a clip of length 1.2, an event at
            // 0.3 moves to 0.9. Reversal also turns their order round, hence the sort below.
            for (ClipEvent event : source->second.events) {
                if (clip.reverse) event.time = clip.length - event.time;
                if (clip.mirror && event.text) {
                    if (*event.text == "left") {
                        event.text = "right";
                    } else if (*event.text == "right") {
                        event.text = "left";
                    }
                }
                clip.events.push_back(event);
            }
            std::sort(clip.events.begin(), clip.events.end(),
                      [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
        }
        return clip;
    }

    clip.length = float(node["length"].AsNumber());
    if (!(clip.length >= 0.1f && clip.length <= 30)) node["length"].Fail("must be in [0.1, 30] seconds");
    clip.loop = node.Bool("loop", false);
    std::string interpolation = node.String("interpolation", "smooth");
    if (interpolation != "smooth" && interpolation != "linear") {
        node["interpolation"].Fail("expected \"smooth\" or \"linear\"");
    }
    clip.linear = interpolation == "linear";
    if (node.Has("base")) {
        JsonNode base = node["base"];
        auto it = poses.find(base.AsString());
        if (it == poses.end()) base.Fail("unknown pose \"" + base.AsString() + "\"");
        clip.base = it->second;
    }

    // Records what has a track, so that a frame cannot key it a second time.
    std::array<bool, kJointCount> keyed{};
    bool moveKeyed = false;
    if (node.Has("tracks")) {
        JsonNode tracks = node["tracks"];
        tracks.ExpectObject();
        struct MirrorTrack {
            int joint, source;
            float shift;
            JsonNode where;
        };
        // Mirrored tracks wait until the others are read, because the joint they copy may come
        // later in the key order.
        std::vector<MirrorTrack> mirrors;
        for (const auto& item : tracks.Value().items()) {
            const std::string& key = item.key();
            JsonNode track = tracks[key.c_str()];
            if (key == "move") {
                clip.move = ReadKeys(track, clip.length, clip.loop);
                moveKeyed = true;
                continue;
            }
            int joint = ReadJointName(track, key);
            keyed[size_t(joint)] = true;
            if (track.IsObject()) {
                // {"mirror": "LeftUpperLeg", "shift": 0.5}: the other side's keys, mirrored and
                // shifted by a fraction of the clip.
                track.CheckKeys({"mirror", "shift"});
                int source = ReadJointName(track["mirror"], track["mirror"].AsString());
                float shift = float(track.Number("shift", 0));
                if (shift != 0 && !clip.loop) track["shift"].Fail("only a looping clip can shift a track");
                mirrors.push_back({joint, source, shift, track});
            } else {
                clip.rotation[size_t(joint)] = ReadKeys(track, clip.length, clip.loop);
            }
        }
        for (const MirrorTrack& m : mirrors) {
            const Curve& source = clip.rotation[size_t(m.source)];
            if (source.empty()) m.where["mirror"].Fail("mirrors a joint without keys of its own");
            Curve& curve = clip.rotation[size_t(m.joint)];
            for (Key k : source) {
                // In a looping clip of length 2 with shift 0.5, a key at 1.5 moves to 2.5 and
                // wraps to 0.5. A negative shift can leave a negative remainder, which the next
                // line lifts back into the clip. Wrapping upsets the key order, so the curve is
                // sorted afterwards.
                k.time = std::fmod(k.time + m.shift * clip.length, clip.length);
                if (k.time < 0) k.time += clip.length;
                k.value = MirrorEuler(k.value);
                curve.push_back(k);
            }
            std::sort(curve.begin(), curve.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
        }
    }
    if (node.Has("frames")) {
        // Whole poses at given times; a frame naming a pose keys every joint (zero where the
        // pose is silent), otherwise only the joints it lists.
        JsonNode frames = node["frames"];
        std::array<Curve, kJointCount> fromFrames;
        Curve moveFromFrames;
        for (size_t i = 0; i < frames.Size(); ++i) {
            JsonNode frame = frames[i];
            float time = float(frame["time"].AsNumber());
            if (time < 0 || time > clip.length || (clip.loop && time >= clip.length)) {
                frame["time"].Fail("a frame lies inside the clip");
            }
            bool full = frame.Has("pose");
            Pose pose = ReadPose(frame, poses, true);
            for (int j = 0; j < kJointCount; ++j) {
                // A joint left out gets no key here and is interpolated between the frames that
                // list it. A frame naming a pose keys all joints and the move, so it cannot be
                // combined with any track.
                if (!pose.rotation[size_t(j)] && !full) continue;
                if (keyed[size_t(j)]) frame.Fail(std::string("joint ") + kJoints[j].name + " has a track too");
                Curve& curve = fromFrames[size_t(j)];
                if (!curve.empty() && time <= curve.back().time) frame["time"].Fail("frame times must increase");
                curve.push_back({time, pose.rotation[size_t(j)].value_or(glm::vec3(0))});
            }
            if (pose.move || full) {
                if (moveKeyed) frame.Fail("move has a track too");
                if (!moveFromFrames.empty() && time <= moveFromFrames.back().time) {
                    frame["time"].Fail("frame times must increase");
                }
                moveFromFrames.push_back({time, pose.move.value_or(glm::vec3(0))});
            }
        }
        for (int j = 0; j < kJointCount; ++j) {
            // Copying an empty curve would wipe out a joint read from its track.
            if (!fromFrames[size_t(j)].empty()) clip.rotation[size_t(j)] = fromFrames[size_t(j)];
        }
        if (!moveFromFrames.empty()) clip.move = moveFromFrames;
    }
    if (node.Has("events")) {
        JsonNode events = node["events"];
        for (size_t i = 0; i < events.Size(); ++i) clip.events.push_back(ReadEvent(events[i], clip.length));
        std::sort(clip.events.begin(), clip.events.end(),
                  [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    return clip;
}

// The pose table lives only for this call: clips keep copies, and another source cannot name these
// poses. A clip whose reference is already present replaces the earlier one.
void ClipLibrary::Load(const JsonNode& source, const std::string& library) {
    source.CheckKeys({"poses", "clips"});
    std::map<std::string, Pose> poses;
    if (source.Has("poses")) {
        JsonNode list = source["poses"];
        list.ExpectObject();
        // A pose may build on another: read the ones it names first.
        std::vector<std::string> open;
        std::function<void(const std::string&)> resolve = [&](const std::string& name) {
            if (poses.count(name)) return;
            JsonNode pose = list[name.c_str()];
            // `open` is the chain of poses being resolved. If a builds on b and b on a, the chain
            // is a, b when a comes up again, and the recursion would not end.
            if (std::find(open.begin(), open.end(), name) != open.end()) pose.Fail("poses build on each other in a circle");
            open.push_back(name);
            if (pose.Has("pose")) {
                std::string base = pose["pose"].AsString();
                if (!list.Has(base.c_str())) pose["pose"].Fail("unknown pose \"" + base + "\"");
                resolve(base);
            }
            poses[name] = ReadPose(pose, poses, false);
            open.pop_back();
        };
        for (const auto& item : list.Value().items()) resolve(item.key());
    }
    JsonNode list = source["clips"];
    list.ExpectObject();
    // Derived clips are read after their sources whatever the key order.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& item : list.Value().items()) {
            JsonNode clip = list[item.key().c_str()];
            clip.ExpectObject();
            // Pass 0 takes the clips with keys of their own, pass 1 the derived ones, which
            // ReadClip can then match with sources already in the map.
            if (clip.Has("derive") != (pass == 1)) continue;
            clips[library + "/" + item.key()] = ReadClip(clip, library, poses);
        }
    }
}

void ClipLibrary::Evaluate(const Definition& clip, float time, std::array<glm::vec3, kJointCount>& euler,
                           glm::vec3& move) const {
    if (!clip.derivedFrom.empty()) {
        const Definition& source = clips.at(clip.derivedFrom);
        std::array<glm::vec3, kJointCount> sourceEuler;
        // Reversal only changes the time asked for: 0.2 in a clip of length 1 reads the source at
        // 0.8. A separate array is needed because mirroring in place would overwrite angles the
        // opposite joint still has to read.
        Evaluate(source, clip.reverse ? clip.length - time : time, sourceEuler, move);
        for (int j = 0; j < kJointCount; ++j) {
            euler[size_t(j)] = clip.mirror ? MirrorEuler(sourceEuler[size_t(MirrorJoint(j))]) : sourceEuler[size_t(j)];
        }
        if (clip.mirror) move.x = -move.x;
        return;
    }
    for (int j = 0; j < kJointCount; ++j) {
        // Base and curve are added angle by angle, not composed as rotations: 10 about x in the
        // base and 5 in the curve give 15.
        euler[size_t(j)] = clip.base.rotation[size_t(j)].value_or(glm::vec3(0)) +
                           EvaluateCurve(clip.rotation[size_t(j)], time, clip.length, clip.loop, clip.linear);
    }
    move = clip.base.move.value_or(glm::vec3(0)) + EvaluateCurve(clip.move, time, clip.length, clip.loop, clip.linear);
}

// An unknown reference makes `at` throw. Events are copied as they stand, since ReadClip has
// already adapted those a derived clip inherits.
SampledClip ClipLibrary::Sample(const std::string& reference, const std::string& name,
                                const Skeleton& skeleton) const {
    const Definition& clip = clips.at(reference);
    SampledClip out;
    out.name = name;
    out.length = clip.length;
    out.loop = clip.loop;
    out.events = clip.events;
    // One more sample than intervals, so that the last falls on `length`. A length of 1 gives 31
    // samples 1/30 s apart; 1.01 also gives 31, spaced 1.01/30 s. In a looping clip the last one
    // wraps to time 0 and repeats the first pose.
    int count = std::max(2, int(std::lround(clip.length * kSampleRate)) + 1);
    std::array<glm::vec3, kJointCount> euler;
    glm::vec3 move;
    for (int i = 0; i < count; ++i) {
        float time = clip.length * float(i) / float(count - 1);
        out.times.push_back(time);
        Evaluate(clip, time, euler, move);
        for (int j = 0; j < kJointCount; ++j) {
            glm::quat q = glm::normalize(EulerToQuat(euler[size_t(j)]));
            auto& track = out.rotations[size_t(j)];
            if (!track.empty() && glm::dot(track.back(), q) < 0) q = -q;  // keep the shortest way round
            track.push_back(q);
        }
        out.hipsPosition.push_back(skeleton.restWorld[0] + move);
    }
    return out;
}

}  // namespace bf::assetgen
