// The UI sprites: each is there with alpha, shapes are solid inside, clear outside and softened
// at the edge, and the stretchable ones carry their nine-slice borders.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

const std::filesystem::path kSprites = std::filesystem::path(BF_GENERATED_DIR) / "sprites";

struct Image {
    int width = 0, height = 0;
    // stb allocates the pixels, so they have to go back through its own free function. The pointer
    // also makes Image movable but not copyable.
    std::unique_ptr<unsigned char, decltype(&stbi_image_free)> pixels{nullptr, stbi_image_free};
    // Pixels are four bytes, row by row from the top, with alpha last. There is no range check:
    // the image must be loaded and x and y must lie inside it.
    unsigned char Alpha(int x, int y) const { return pixels.get()[(y * width + x) * 4 + 3]; }
};

bool Load(const std::string& name, Image& image) {
    std::string path = (kSprites / (name + ".png")).string();
    int components = 0;
    // The header is checked first because stbi_load, asked for four channels, would add an opaque
    // alpha to a file that has none and hide the lack.
    if (!stbi_info(path.c_str(), &image.width, &image.height, &components) || components != 4) return false;
    image.pixels.reset(stbi_load(path.c_str(), &image.width, &image.height, &components, 4));
    return image.pixels != nullptr;
}

TEST(GeneratedSprites, EverySpriteLoadsWithAlphaAtItsSize) {
    struct Expected {
        const char* name;
        int width, height;
    };
    // Width and height in pixels. Code that fixes pixel positions, such as the circle test below,
    // relies on these sizes.
    const Expected sprites[] = {
        {"white", 4, 4},          {"panel", 128, 128},        {"panel_frame", 128, 128}, {"button", 256, 128},
        {"circle", 128, 128},     {"ring", 128, 128},         {"joystick_base", 256, 256}, {"joystick_knob", 128, 128},
        {"crosshair", 128, 128},  {"crosshair_dot", 64, 64},  {"item_icon", 128, 128},   {"level_icon", 128, 128},
        {"skull_icon", 128, 128}, {"coin_icon", 128, 128},    {"bubble_speech", 128, 128}, {"bubble_xp", 128, 128},
        {"shadow_blob", 128, 128}, {"arrow_icon", 128, 128},  {"bow_icon", 128, 128},    {"armor_icon", 128, 128},
    };
    for (const auto& expected : sprites) {
        SCOPED_TRACE(expected.name);
        Image image;
        ASSERT_TRUE(Load(expected.name, image)) << "missing, unreadable or without alpha";
        EXPECT_EQ(image.width, expected.width);
        EXPECT_EQ(image.height, expected.height);
    }
}

TEST(GeneratedSprites, CircleIsOpaqueInsideClearOutsideAndSmoothAtTheEdge) {
    Image circle;
    ASSERT_TRUE(Load("circle", circle));
    // The image is 128 pixels square, so (64, 64) is the centre and the next two points are
    // opposite corners.
    EXPECT_EQ(circle.Alpha(64, 64), 255);
    EXPECT_EQ(circle.Alpha(0, 0), 0);
    EXPECT_EQ(circle.Alpha(127, 127), 0);
    int partial = 0;
    // Walking from the left side to the centre crosses the outline once, so the partly clear
    // pixels counted here are the width of the softened edge.
    for (int x = 0; x < 64; ++x) partial += circle.Alpha(x, 64) > 0 && circle.Alpha(x, 64) < 255;
    EXPECT_GE(partial, 1) << "hard edge";
    EXPECT_LE(partial, 3) << "blurred edge";

    Image ring;
    ASSERT_TRUE(Load("ring", ring));
    // The ring is hollow in the middle but solid eight pixels below the top.
    EXPECT_EQ(ring.Alpha(64, 64), 0);
    EXPECT_EQ(ring.Alpha(64, 8), 255);

    Image white;
    ASSERT_TRUE(Load("white", white));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(white.Alpha(x, y), 255);
}

TEST(GeneratedSprites, IndexGivesNineSliceBordersOfPanelAndButton) {
    std::ifstream in(kSprites / "index.json");
    ASSERT_TRUE(in);
    nlohmann::json index = nlohmann::json::parse(in);
    // Counts the matches, because an index that lacked both sprites would otherwise pass without a
    // single check.
    int found = 0;
    for (const auto& sprite : index["sprites"]) {
        std::string name = sprite["name"];
        if (name != "panel" && name != "button") continue;
        ++found;
        ASSERT_TRUE(sprite.contains("border")) << name;
        Image image;
        ASSERT_TRUE(Load(name, image));
        int left = sprite["border"]["left"], right = sprite["border"]["right"];
        int top = sprite["border"]["top"], bottom = sprite["border"]["bottom"];
        // Stretching repeats the middle row and column: the rounded corners must lie wholly
        // inside the borders, so the columns from `left` to `width - right` are all alike.
        for (int y = 0; y < image.height; ++y) {
            // The middle column stands for the stretched part. If the left border ended inside a
            // rounded corner, the rows near the top and bottom would differ from it.
            EXPECT_EQ(image.Alpha(left, y), image.Alpha(image.width / 2, y)) << name << " row " << y;
            // This is the last column before the right border: with a width of 128 and a border of
            // 20 it is column 107.
            EXPECT_EQ(image.Alpha(image.width - 1 - right, y), image.Alpha(image.width / 2, y)) << name << " row " << y;
        }
        // The same comparison turned on its side, with the middle row as the reference for the top
        // and bottom borders.
        for (int x = 0; x < image.width; ++x) {
            EXPECT_EQ(image.Alpha(x, top), image.Alpha(x, image.height / 2)) << name << " column " << x;
            EXPECT_EQ(image.Alpha(x, image.height - 1 - bottom), image.Alpha(x, image.height / 2)) << name << " column " << x;
        }
    }
    // One entry each for panel and button; a duplicate would fail as well.
    EXPECT_EQ(found, 2);
}

}  // namespace
