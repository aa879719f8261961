/*
 * Reads sprite recipes from JSON and checks them, so that the drawing code can do without most
 * checks of its own. Each sprite is read from the outside in: name, size and border first, then
 * its layers, each with a shape, a paint and a few edge settings. Shapes may contain shapes, which
 * are read recursively. Stars and numerals have no shape type of their own and are turned into
 * polygons and capsules here. Problems are reported through `Fail` on the node concerned, and the
 * code after each check relies on that call not returning.
 */
#include "sprites/SpriteRecipe.h"

#include <cmath>
#include <set>

namespace bf::assetgen {

namespace {

float Number(const JsonNode& node, const char* key, float fallback, float lo, float hi) {
    return static_cast<float>(node.NumberIn(key, fallback, lo, hi));
}

// `Number` alone would quietly replace an absent key with its fallback, so mandatory fields go
// through here. The 0 passed on is only there to fill the argument.
float Required(const JsonNode& node, const char* key, float lo, float hi) {
    (void)node[key];  // reports a missing field
    return Number(node, key, 0, lo, hi);
}

Vec2 ReadVec2(const JsonNode& node) {
    if (node.Size() != 2) node.Fail("expected [x, y]");
    double x = node[0].AsNumber(), y = node[1].AsNumber();
    // The finiteness tests are needed besides the limits, because a NaN compares false with 1e5
    // and would pass. The check is made on doubles, before narrowing to float.
    if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1e5 || std::abs(y) > 1e5) node.Fail("out of range");
    return {static_cast<float>(x), static_cast<float>(y)};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Alpha stays 1 when only six digits are given. The loop runs three times for 7 characters and
// four times for 9. In #ff8000 the second pair is 8 * 16 + 0 = 128, which gives about 0.502.
Color ReadColor(const JsonNode& node) {
    std::string text = node.AsString();
    if (text.size() != 7 && text.size() != 9) node.Fail("expected #rrggbb or #rrggbbaa");
    if (text[0] != '#') node.Fail("expected #rrggbb or #rrggbbaa");
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        int hi = HexDigit(text[1 + i * 2]), lo = HexDigit(text[2 + i * 2]);
        if (hi < 0 || lo < 0) node.Fail("expected hexadecimal digits");
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

// Seven-segment numerals as a union of capsules: `height` tall, strokes `width` wide, centred.
Shape Digits(const JsonNode& node, const std::string& text, Vec2 center, float height, float width) {
    // Segments a..g as pairs of the corners 0 top-left, 1 top-right, 2 middle-left,
    // 3 middle-right, 4 bottom-left, 5 bottom-right.
    static const int segments[7][2] = {{0, 1}, {1, 3}, {3, 5}, {4, 5}, {2, 4}, {0, 2}, {2, 3}};
    // Each string names the segments lit for the digit at that index. The order of letters has no
    // effect, since each becomes a separate capsule.
    static const char* lit[10] = {"abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"};
    // Must come before the width is worked out, because `text.size() - 1` is unsigned and would
    // wrap to a huge number for an empty text.
    if (text.empty()) node["text"].Fail("expected at least one digit");
    const float w = height * 0.5f, gap = height * 0.28f;
    // Cells are half as wide as they are tall. At height 100, two digits take 50 + 28 + 50 = 128
    // pixels, and half of that lies on either side of the centre.
    const float total = w * static_cast<float>(text.size()) + gap * static_cast<float>(text.size() - 1);
    Shape u;
    u.type = Shape::Type::Union;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') node["text"].Fail("expected digits only");
        // A one is a single stroke: it stands in the middle of its cell.
        const float shift = c == '1' ? -w * 0.5f : 0.0f;
        // The strokes of a one lie on the right edge of its cell, at `x0 + w`, so moving it left
        // by half a cell centres it.
        const float x0 = center.x - total * 0.5f + static_cast<float>(i) * (w + gap) + shift, y0 = center.y - height * 0.5f;
        const Vec2 corner[6] = {{x0, y0}, {x0 + w, y0}, {x0, y0 + height * 0.5f},
                                {x0 + w, y0 + height * 0.5f}, {x0, y0 + height}, {x0 + w, y0 + height}};
        for (const char* seg = lit[c - '0']; *seg; ++seg) {
            Shape cap;
            cap.type = Shape::Type::Capsule;
            cap.a = corner[segments[*seg - 'a'][0]];
            cap.b = corner[segments[*seg - 'a'][1]];
            // The capsules are centred on the corner lines, so the drawn digits reach half a
            // stroke beyond `height` and `total` on the outer sides.
            cap.radius = width * 0.5f;
            u.children.push_back(cap);
        }
    }
    return u;
}

// Each branch names the keys it accepts before reading them, so a new field has to be added to
// that list too. The outermost shape has depth 0 and each nested list adds one; the limit bounds
// the recursion here and, later, in `Distance`.
Shape ReadShape(const JsonNode& node, int depth = 0) {
    if (depth > 16) node.Fail("shapes nested too deeply");
    std::string type = node["type"].AsString();
    Shape s;
    const float big = 1e5f;
    if (type == "circle") {
        node.CheckKeys({"type", "center", "radius"});
        s.type = Shape::Type::Circle;
        s.center = ReadVec2(node["center"]);
        s.radius = Required(node, "radius", 0, big);
    } else if (type == "ring") {
        node.CheckKeys({"type", "center", "radius", "width"});
        s.type = Shape::Type::Ring;
        s.center = ReadVec2(node["center"]);
        s.radius = Required(node, "radius", 0, big);
        s.width = Required(node, "width", 0, big);
    } else if (type == "roundRect") {
        node.CheckKeys({"type", "center", "size", "radius"});
        s.type = Shape::Type::RoundRect;
        s.center = ReadVec2(node["center"]);
        s.size = ReadVec2(node["size"]);
        s.radius = Number(node, "radius", 0, 0, big);
    } else if (type == "ellipse") {
        node.CheckKeys({"type", "center", "radii"});
        s.type = Shape::Type::Ellipse;
        s.center = ReadVec2(node["center"]);
        s.size = ReadVec2(node["radii"]);
        // `Distance` divides by both radii, so zero must not get through.
        if (!(s.size.x > 0 && s.size.y > 0)) node["radii"].Fail("radii must be positive");
    } else if (type == "polygon") {
        node.CheckKeys({"type", "points", "rounding"});
        s.type = Shape::Type::Polygon;
        JsonNode points = node["points"];
        // `PolygonDistance` treats fewer than three points as an empty shape, which would silently
        // draw nothing.
        if (points.Size() < 3) points.Fail("a polygon needs at least 3 points");
        for (size_t i = 0; i < points.Size(); ++i) s.points.push_back(ReadVec2(points[i]));
        s.radius = Number(node, "rounding", 0, 0, big);
    } else if (type == "star") {
        node.CheckKeys({"type", "center", "points", "outer", "inner", "rotation", "rounding"});
        s.type = Shape::Type::Polygon;
        int points = node.Int("points", 5);
        if (points < 3 || points > 32) node["points"].Fail("expected 3 to 32 points");
        // A star of 5 points becomes a polygon of 10 vertices. C++ leaves the order of evaluating
        // these arguments open, so with several faulty fields it isn't fixed which one is
        // reported.
        s.points = StarPoints(ReadVec2(node["center"]), points, Required(node, "outer", 0, big),
                              Required(node, "inner", 0, big), Number(node, "rotation", 0, -360, 360));
        s.radius = Number(node, "rounding", 0, 0, big);
    } else if (type == "capsule") {
        node.CheckKeys({"type", "a", "b", "width"});
        s.type = Shape::Type::Capsule;
        s.a = ReadVec2(node["a"]);
        s.b = ReadVec2(node["b"]);
        // The recipe gives the full thickness, while the distance formula subtracts a half width.
        s.radius = Required(node, "width", 0, big) * 0.5f;
    } else if (type == "arc") {
        node.CheckKeys({"type", "center", "radius", "width", "from", "to"});
        s.type = Shape::Type::Arc;
        s.center = ReadVec2(node["center"]);
        s.radius = Required(node, "radius", 0, big);
        s.width = Required(node, "width", 0, big);
        s.from = Required(node, "from", -720, 720);
        s.to = Required(node, "to", -720, 720);
        // `ArcDistance` compares an angle in 0..360 with `to - from`, so the span must be positive
        // and no more than a full turn. An arc across the +x axis is written as 300 to 420, not
        // 300 to 60.
        if (!(s.to > s.from && s.to - s.from <= 360)) node.Fail("needs from < to, at most 360 degrees apart");
    } else if (type == "digits") {
        node.CheckKeys({"type", "text", "center", "height", "width"});
        // Returns at once because `Digits` builds a complete union, and `s` isn't used.
        return Digits(node, node["text"].AsString(), ReadVec2(node["center"]), Required(node, "height", 1, big),
                      Required(node, "width", 0.5f, big));
    } else if (type == "union" || type == "intersect" || type == "subtract") {
        node.CheckKeys({"type", "shapes"});
        s.type = type == "union" ? Shape::Type::Union : type == "intersect" ? Shape::Type::Intersect : Shape::Type::Subtract;
        JsonNode shapes = node["shapes"];
        // An intersection of nothing would count every point as inside, and a subtraction needs a
        // first shape to cut from.
        if (shapes.Size() == 0) shapes.Fail("expected at least one shape");
        // The order of the list is kept because a subtraction treats its first child differently
        // from the rest.
        for (size_t i = 0; i < shapes.Size(); ++i) s.children.push_back(ReadShape(shapes[i], depth + 1));
    } else {
        node["type"].Fail("expected circle, ring, roundRect, ellipse, polygon, star, capsule, arc, digits, union, "
                          "intersect or subtract");
    }
    return s;
}

Paint ReadPaint(const JsonNode& node) {
    Paint paint;
    // Each test counts as 0 or 1, so the sum shows both a missing paint and a doubled one.
    int kinds = node.Has("color") + node.Has("gradient") + node.Has("radial");
    if (kinds != 1) node.Fail("give exactly one of color, gradient or radial");
    if (node.Has("color")) {
        // `type` isn't set here: a plain colour relies on the default that `Paint` starts with.
        paint.from = ReadColor(node["color"]);
    } else if (node.Has("gradient")) {
        JsonNode g = node["gradient"];
        g.CheckKeys({"from", "to", "start", "end"});
        paint.type = Paint::Type::Linear;
        paint.from = ReadColor(g["from"]);
        paint.to = ReadColor(g["to"]);
        paint.start = ReadVec2(g["start"]);
        paint.end = ReadVec2(g["end"]);
    } else {
        JsonNode g = node["radial"];
        g.CheckKeys({"from", "to", "center", "radius"});
        paint.type = Paint::Type::Radial;
        paint.from = ReadColor(g["from"]);
        paint.to = ReadColor(g["to"]);
        paint.center = ReadVec2(g["center"]);
        // The lower limit keeps `PaintAt` from dividing by zero.
        paint.radius = Required(g, "radius", 0.001f, 1e5f);
    }
    return paint;
}

SpriteLayer ReadLayer(const JsonNode& node) {
    node.CheckKeys({"shape", "color", "gradient", "radial", "stroke", "grow", "softness", "offset", "opacity", "erase"});
    SpriteLayer layer;
    layer.shape = ReadShape(node["shape"]);
    // A paint is demanded even of an erasing layer, which doesn't draw with it. If that layer is
    // the first, its paint still colours the invisible pixels.
    layer.paint = ReadPaint(node);
    layer.stroke = Number(node, "stroke", 0, 0, 1e4f);
    // The only setting here besides the offset that may be negative: it then shrinks the shape.
    layer.grow = Number(node, "grow", 0, -1e4f, 1e4f);
    layer.softness = Number(node, "softness", 0, 0, 1e4f);
    if (node.Has("offset")) layer.offset = ReadVec2(node["offset"]);
    layer.opacity = Number(node, "opacity", 1, 0, 1);
    layer.erase = node.Bool("erase", false);
    return layer;
}

}  // namespace

// Adds to `into` without clearing it, so several source files can be gathered in one list. A
// sprite is appended only once it has been read completely; if one fails, those before it stay in
// the list.
void ReadSpriteSources(const JsonNode& root, std::vector<SpriteRecipe>& into) {
    root.CheckKeys({"sprites"});
    std::set<std::string> names;
    // Starting with the names already gathered makes a name repeated in a later file fail as well.
    for (const auto& sprite : into) names.insert(sprite.name);
    JsonNode list = root["sprites"];
    for (size_t i = 0; i < list.Size(); ++i) {
        JsonNode node = list[i];
        node.CheckKeys({"name", "size", "border", "layers"});
        SpriteRecipe sprite;
        JsonNode name = node["name"];
        sprite.name = name.AsFileName();
        if (!names.insert(sprite.name).second) name.Fail("the sprite name " + sprite.name + " is used twice");
        JsonNode size = node["size"];
        if (size.Size() != 2) size.Fail("expected [width, height]");
        sprite.width = size[0].AsInt();
        sprite.height = size[1].AsInt();
        // The pixel buffer is sized from these numbers, so negative values must be stopped here.
        // The upper limit holds one sprite to 2048 * 2048 * 4 bytes, or 16 MiB.
        if (sprite.width < 1 || sprite.height < 1 || sprite.width > 2048 || sprite.height > 2048)
            size.Fail("expected 1 to 2048 pixels each way");
        if (node.Has("border")) {
            JsonNode b = node["border"];
            Border border;
            if (b.IsNumber()) {
                // A single number sets the same border on all four sides; the object form needs
                // each side named.
                border.left = border.right = border.top = border.bottom = b.AsInt();
            } else {
                b.CheckKeys({"left", "right", "top", "bottom"});
                border = {b["left"].AsInt(), b["right"].AsInt(), b["top"].AsInt(), b["bottom"].AsInt()};
            }
            // At least one row and one column must remain between the borders. With a width of 32,
            // borders of 15 and 16 pass, while 16 and 16 are refused.
            if (border.left < 0 || border.right < 0 || border.top < 0 || border.bottom < 0 ||
                border.left + border.right >= sprite.width || border.top + border.bottom >= sprite.height)
                b.Fail("the borders must leave a stretchable middle");
            sprite.border = border;
        }
        JsonNode layers = node["layers"];
        // `Rasterize` takes the colour of invisible pixels from the first layer without checking
        // that there is one.
        if (layers.Size() == 0) layers.Fail("expected at least one layer");
        // List order is drawing order, with the first layer at the bottom.
        for (size_t k = 0; k < layers.Size(); ++k) sprite.layers.push_back(ReadLayer(layers[k]));
        into.push_back(std::move(sprite));
    }
}

}  // namespace bf::assetgen
