/*
 * Turns the JSON description of a character into one skinned mesh with its clip names. BuildLook
 * resolves the palette first, because parts refer to colours by name, then adds the shared body
 * parts and the look's own. Each part is built alone in its own mesh and then appended to the
 * result, reflected for the other side of the body. LookContext carries one random generator
 * through all of this, so the order of parts decides which numbers each one draws. Bad input ends
 * in Fail on the node at fault, and the code after such a check relies on Fail not returning.
 */
#include "models/Look.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace bf::assetgen {

namespace {

// The sRGB curve: a straight line near black and a power above it. A value of 0.5 becomes about
// 0.214.
float SrgbToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// Lends part of a vertex's weight to a second joint near one end of a part, so that the surface
// bends there instead of breaking.
struct Blend {
    int joint;
    bool atStart;  // at the part's "from" end, else at its "to" end
    float length;  // metres along the axis over which the weight fades out
    float weight;  // at the end itself
};

// Shared by the parts of one look. The palette holds linear colours. The functions that build
// parts take it by non-const reference because drawing from rng changes it.
struct LookContext {
    const Skeleton& skeleton;
    std::map<std::string, glm::vec4> palette;
    Rng rng;
    float jitter;
};

// Returns a valid index or fails, so callers index restWorld without a check.
int ReadJoint(const JsonNode& node) {
    int joint = FindJoint(node.AsString());
    if (joint < 0) node.Fail("unknown joint \"" + node.AsString() + "\"");
    return joint;
}

// A joint's rest position, a model-space point, or a joint's position plus an offset.
glm::vec3 ReadPoint(const JsonNode& node, const Skeleton& skeleton) {
    if (node.IsString()) return skeleton.restWorld[ReadJoint(node)];
    // The form with an offset has four entries: ["Hips", 0, 0.1, 0] is the point 0.1 above the
    // rest position of that joint. An array that does not match is read as a plain point.
    if (node.IsArray() && node.Size() == 4 && node[size_t(0)].IsString()) {
        glm::vec3 offset(node[1].AsNumber(), node[2].AsNumber(), node[3].AsNumber());
        return skeleton.restWorld[ReadJoint(node[size_t(0)])] + offset;
    }
    return ReadVec3(node);
}

glm::vec2 ReadVec2(const JsonNode& node) {
    if (node.Size() != 2) node.Fail("expected [a, b]");
    return {float(node[size_t(0)].AsNumber()), float(node[1].AsNumber())};
}

// Text starting with # is a literal colour, anything else a palette name. The palette must be
// complete before the first part is read.
glm::vec4 ReadPartColor(const JsonNode& node, const LookContext& context) {
    std::string text = node.AsString();
    if (!text.empty() && text[0] == '#') return ParseColor(node);
    auto it = context.palette.find(text);
    if (it == context.palette.end()) node.Fail("unknown colour \"" + text + "\"");
    return it->second;
}

MeshBuilder::SkinFunction AxisSkin(int joint, std::vector<Blend> blends, glm::vec3 from, glm::vec3 axis,
                                   float length) {
    // Captured by value, since the builder keeps the function beyond this call.
    return [=](const glm::vec3& p) {
        SkinWeights skin;
        skin.joints[0] = uint16_t(joint);
        float rest = 1;
        // Metres from `from` along the part, which holds only if `axis` has unit length.
        float along = glm::dot(p - from, axis);
        // Slot 0 belongs to the part's own joint, which leaves three slots for blends.
        for (size_t i = 0; i < blends.size() && i < 3; ++i) {
            const Blend& b = blends[i];
            float distance = b.atStart ? along : length - along;
            // Full weight at the end, falling in a straight line to 0. With weight 0.5 and length
            // 0.2, a point at the end gets 0.5, one 0.05 m in gets 0.375 and one 0.2 m in gets 0.
            // The clamp holds points beyond the end at full weight.
            float w = b.weight * glm::clamp(1.0f - distance / b.length, 0.0f, 1.0f);
            skin.joints[i + 1] = uint16_t(b.joint);
            skin.weights[i + 1] = w;
            rest -= w;
        }
        // The own joint takes what the blends leave. Two overlapping blends of 0.8 leave -0.6,
        // which the glTF writer later treats as 0 before it renormalises.
        skin.weights[0] = rest;
        return skin;
    };
}

std::vector<Blend> ReadBlends(const JsonNode& part, int joint) {
    std::vector<Blend> blends;
    if (!part.Has("blend")) return blends;
    JsonNode list = part["blend"];
    if (list.Size() > 3) list.Fail("at most three blends: a vertex has four weights");
    for (size_t i = 0; i < list.Size(); ++i) {
        JsonNode b = list[i];
        b.CheckKeys({"joint", "end", "length", "weight"});
        // atStart is a placeholder until "end" has been checked below.
        Blend blend{ReadJoint(b["joint"]), true, float(b["length"].AsNumber()), float(b["weight"].AsNumber())};
        std::string end = b["end"].AsString();
        if (end != "from" && end != "to") b["end"].Fail("expected \"from\" or \"to\"");
        blend.atStart = end == "from";
        // The own joint already receives the remainder in slot 0.
        if (blend.joint == joint) b["joint"].Fail("a part cannot blend with its own joint");
        // AxisSkin divides by the length. The negated comparison also turns away a NaN, which `<=
        // 0` would let through.
        if (!(blend.length > 0)) b["length"].Fail("must be above 0");
        if (!(blend.weight >= 0 && blend.weight <= 1)) b["weight"].Fail("must be in [0, 1]");
        blends.push_back(blend);
    }
    return blends;
}

// Boxes and cylinders: rings along the axis from "from" to "to", with extra rings where a
// blend fades out so that the bend stays near the joint.
void BuildAxisPart(const JsonNode& part, LookContext& context, int joint, glm::vec4 color, MeshBuilder& builder) {
    // The shape decides which keys are accepted: "size" and "endSize" for a box; radii, "squash"
    // and "sides" for a cylinder.
    bool box = part["shape"].AsString() == "box";
    if (box) {
        part.CheckKeys({"joint", "shape", "from", "to", "size", "endSize", "color", "blend", "mirror", "mirrorColor",
                        "segments", "capFrom", "capTo"});
    } else {
        part.CheckKeys({"joint", "shape", "from", "to", "radius", "endRadius", "squash", "sides", "color", "blend",
                        "mirror", "mirrorColor", "segments", "capFrom", "capTo"});
    }
    glm::vec3 from = ReadPoint(part["from"], context.skeleton);
    glm::vec3 to = ReadPoint(part["to"], context.skeleton);
    float length = glm::length(to - from);
    // Checked before the division that makes the axis a unit vector.
    if (length < 1e-4f) part["to"].Fail("a part needs some length");
    glm::vec3 axis = (to - from) / length;
    glm::vec2 startHalf, endHalf;
    int sides = 4;
    if (box) {
        // Box sizes are full widths and are halved here, while a cylinder's radius is a
        // half-extent already.
        startHalf = ReadVec2(part["size"]) * 0.5f;
        endHalf = part.Has("endSize") ? ReadVec2(part["endSize"]) * 0.5f : startHalf;
    } else {
        float squash = float(part.Number("squash", 1.0));
        float r0 = float(part["radius"].AsNumber());
        float r1 = float(part.Number("endRadius", r0));
        // Squash narrows only the second direction across the axis: radius 0.1 with squash 0.6
        // gives half-extents 0.1 and 0.06.
        startHalf = {r0, r0 * squash};
        endHalf = {r1, r1 * squash};
        sides = part.Int("sides", 8);
        if (sides < 3 || sides > 32) part["sides"].Fail("must be in [3, 32]");
    }
    std::vector<Blend> blends = ReadBlends(part, joint);
    // Ring positions as fractions of the length. One segment on a part 0.4 long gives 0 and 1; a
    // blend of 0.1 at "from" adds 0.25, and the same blend at "to" adds 0.75.
    std::vector<float> stations;
    int segments = part.Int("segments", 1);
    if (segments < 1 || segments > 16) part["segments"].Fail("must be in [1, 16]");
    for (int i = 0; i <= segments; ++i) stations.push_back(float(i) / float(segments));
    for (const Blend& b : blends) {
        // A blend longer than the part is cut to its far end, where it falls together with an
        // existing ring.
        float s = glm::clamp(b.length / length, 0.0f, 1.0f);
        stations.push_back(b.atStart ? s : 1.0f - s);
    }
    std::sort(stations.begin(), stations.end());
    // unique compares neighbours only, hence the sort. Rings closer than a thousandth of the
    // length are merged, which avoids slivers when a blend ends on a segment.
    stations.erase(std::unique(stations.begin(), stations.end(),
                               [](float a, float b) { return std::abs(a - b) < 1e-3f; }),
                   stations.end());
    glm::vec3 u, v;
    // u and v are chosen so that cross(u, v) is the axis; this makes the rings run the way round
    // that Loft needs for faces pointing outward.
    AxisFrame(axis, u, v);
    std::vector<Ring> rings;
    for (float s : stations) {
        glm::vec2 half = glm::mix(startHalf, endHalf, s);
        rings.push_back(MakeRing(from + axis * (s * length), u, v, half.x, half.y, sides, box));
    }
    // Replaces the single-joint skin set by BuildPart. It must come before Loft, because weights
    // are computed as each triangle is emitted.
    builder.SetSkin(AxisSkin(joint, blends, from, axis, length));
    builder.Loft(rings, color, part.Bool("capFrom", true), part.Bool("capTo", true));
}

void BuildEllipsoid(const JsonNode& part, LookContext& context, glm::vec4 color, MeshBuilder& builder) {
    part.CheckKeys({"joint", "shape", "center", "radii", "segments", "rings", "color", "mirror", "mirrorColor"});
    int segments = part.Int("segments", 8), rings = part.Int("rings", 6);
    if (segments < 3 || segments > 32) part["segments"].Fail("must be in [3, 32]");
    // AddEllipsoid needs at least one ring between the poles, and 2 gives exactly one.
    if (rings < 2 || rings > 32) part["rings"].Fail("must be in [2, 32]");
    AddEllipsoid(builder, ReadPoint(part["center"], context.skeleton), ReadVec3(part["radii"]), segments, rings,
                 color);
}

// Torn cloth: a band hanging from an ellipse, its lower edge jagged. Seen from both sides.
void BuildRags(const JsonNode& part, LookContext& context, glm::vec4 color, MeshBuilder& builder) {
    part.CheckKeys({"joint", "shape", "center", "radii", "length", "count", "flare", "color", "mirror", "mirrorColor"});
    glm::vec3 center = ReadPoint(part["center"], context.skeleton);
    glm::vec2 radii = ReadVec2(part["radii"]);
    glm::vec2 length = ReadVec2(part["length"]);
    int count = part.Int("count", 10);
    if (count < 3 || count > 64) part["count"].Fail("must be in [3, 64]");
    float flare = float(part.Number("flare", 1.1));
    // u is z and v is x, so the ring runs counter-clockwise about +y. The "radii" in the source
    // are therefore [x, z].
    Ring top = MakeRing(center, {0, 0, 1}, {1, 0, 0}, radii.y, radii.x, count, false);
    Ring bottom;
    for (int i = 0; i < count; ++i) {
        // Alternate long and short strips so the hem reads as torn.
        float t = float(context.rng.Uniform());
        // Odd strips use the upper half of the length range and even ones the lowest 40 percent.
        // For lengths [0.1, 0.3] and t = 0.5, an odd strip drops 0.25 and an even one 0.14.
        float drop = i % 2 ? glm::mix(length.x, length.y, 0.5f + 0.5f * t) : glm::mix(length.x, length.y, 0.4f * t);
        // Scales the distance from the centre: a flare of 1.1 sets the hem 10 percent further out
        // than the top.
        glm::vec3 out = (top[size_t(i)] - center) * flare;
        bottom.push_back(center + out - glm::vec3(0, drop, 0));
    }
    size_t n = top.size();
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        builder.Quad(bottom[i], bottom[j], top[j], top[i], color);
        // The same corners in reverse order face inward, and are darkened so that the inside reads
        // as shadow.
        builder.Quad(top[i], top[j], bottom[j], bottom[i], color * glm::vec4(0.7f, 0.7f, 0.7f, 1));
    }
}

// Adds a part to the whole mesh, reflected across the plane x = 0 if asked. Joints are swapped for
// their mirror partners while the weights stay as they are.
void AppendMirrored(const MeshData& part, MeshData& mesh, bool mirrored) {
    // A part's indices count from 0, so they are shifted by the vertices already in the mesh.
    uint32_t base = uint32_t(mesh.vertices.size());
    for (Vertex v : part.vertices) {
        if (mirrored) {
            v.position.x = -v.position.x;
            v.normal.x = -v.normal.x;
            for (auto& j : v.skin.joints) j = uint16_t(MirrorJoint(j));
        }
        mesh.vertices.push_back(v);
    }
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        // A mirror turns the winding inside out: swap two corners back.
        mesh.indices.push_back(base + part.indices[i]);
        // For a triangle 0, 1, 2 the mirrored order is 0, 2, 1. The normals were reflected above,
        // so winding and normal still agree.
        mesh.indices.push_back(base + part.indices[mirrored ? i + 2 : i + 1]);
        mesh.indices.push_back(base + part.indices[mirrored ? i + 1 : i + 2]);
    }
}

}  // namespace

glm::vec4 ParseColor(const JsonNode& node) {
    std::string text = node.AsString();
    // Reads two digits without a bounds check; the length test further down runs before the first
    // call. For "80" it computes 8 * 16 + 0 = 128, which is 0.502 in sRGB and about 0.216 linear.
    auto hex = [&](size_t at) {
        int value = 0;
        for (size_t i = at; i < at + 2; ++i) {
            // tolower is undefined for negative values, which a plain char may hold, hence the
            // cast.
            char c = char(std::tolower(static_cast<unsigned char>(text[i])));
            int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0) node.Fail("expected a colour \"#rrggbb\"");
            value = value * 16 + digit;
        }
        return SrgbToLinear(float(value) / 255.0f);
    };
    if (text.size() != 7 || text[0] != '#') node.Fail("expected a colour \"#rrggbb\"");
    return {hex(1), hex(3), hex(5), 1.0f};
}

namespace {

MeshData BuildPart(const JsonNode& part, LookContext& context, int joint, glm::vec4 color) {
    MeshData built;
    MeshBuilder builder(built);
    builder.SetColorJitter(&context.rng, context.jitter);
    // The default binding: SkinWeights starts with weight 1 in slot 0, so only the joint has to be
    // filled in. Axis parts replace it, while ellipsoids and rags keep it.
    builder.SetSkin([joint](const glm::vec3&) {
        SkinWeights skin;
        skin.joints[0] = uint16_t(joint);
        return skin;
    });
    std::string shape = part["shape"].AsString();
    if (shape == "box" || shape == "cylinder") {
        BuildAxisPart(part, context, joint, color, builder);
    } else if (shape == "ellipsoid") {
        BuildEllipsoid(part, context, color, builder);
    } else if (shape == "rags") {
        BuildRags(part, context, color, builder);
    } else {
        part["shape"].Fail("unknown shape \"" + shape + "\" (box, cylinder, ellipsoid, rags)");
    }
    return built;
}

void BuildParts(const JsonNode& parts, LookContext& context, MeshData& mesh) {
    for (size_t i = 0; i < parts.Size(); ++i) {
        JsonNode part = parts[i];
        part.ExpectObject();
        int joint = ReadJoint(part["joint"]);
        AppendMirrored(BuildPart(part, context, joint, ReadPartColor(part["color"], context)), mesh, false);
        // The other side is built afresh, not copied, so it draws its own colour jitter and its
        // own torn hem.
        if (!part.Bool("mirror", false)) continue;
        // The other side may wear another colour: a torn sleeve, a bare leg.
        MeshData other = part.Has("mirrorColor")
                             ? BuildPart(part, context, joint, ReadPartColor(part["mirrorColor"], context))
                             : BuildPart(part, context, joint, ReadPartColor(part["color"], context));
        // Both sides are built in the same place with the same joint; the reflection happens only
        // here.
        AppendMirrored(other, mesh, true);
    }
}

}  // namespace

Look BuildLook(const JsonNode& source, const JsonNode& body, const Skeleton& skeleton) {
    source.CheckKeys({"name", "seed", "colorJitter", "colors", "clips", "body", "parts"});
    // The seed fixes the random sequence, so the same source gives the same mesh.
    LookContext context{skeleton, {}, Rng(uint64_t(source["seed"].AsInt())), float(source.Number("colorJitter", 0))};
    Look look;
    look.name = source["name"].AsString();
    // A colour is "#rrggbb" or the name of another colour of the palette.
    JsonNode colors = source["colors"];
    colors.ExpectObject();
    // Literal colours go in first and names are resolved in a second pass, so an entry may refer
    // to a colour that comes after it.
    for (const auto& item : colors.Value().items()) {
        JsonNode color = colors[item.key().c_str()];
        if (color.AsString().starts_with("#")) context.palette[item.key()] = ParseColor(color);
    }
    for (const auto& item : colors.Value().items()) {
        JsonNode color = colors[item.key().c_str()];
        if (color.AsString().starts_with("#")) continue;
        auto it = context.palette.find(color.AsString());
        if (it == context.palette.end()) color.Fail("names no \"#rrggbb\" colour of the palette");
        context.palette[item.key()] = it->second;
    }
    JsonNode clips = source["clips"];
    clips.ExpectObject();
    // The values are passed on as text and not looked up here.
    for (const auto& item : clips.Value().items()) look.clips[item.key()] = clips[item.key().c_str()].AsString();
    if (look.clips.empty()) clips.Fail("a character needs at least one clip");

    // Shared parts come first and use this look's palette and random numbers, so turning them on
    // also changes what the look's own parts draw.
    if (source.Bool("body", false)) {
        body.CheckKeys({"parts"});
        BuildParts(body["parts"], context, look.mesh);
    }
    if (source.Has("parts")) BuildParts(source["parts"], context, look.mesh);
    // Reached, for example, when "body" is false and there are no "parts".
    if (look.mesh.indices.empty()) source.Fail("the body has no triangles");
    return look;
}

}  // namespace bf::assetgen
