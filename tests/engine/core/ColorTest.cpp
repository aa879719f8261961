/*
 * Checks colour parsing from hex text, channel-by-channel arithmetic, blending and the conversion
 * between float channels and bytes. The parsing cases run from a table, and the expected bytes are
 * compared only when parsing succeeds.
 */
#include "engine/core/Color.h"

#include <gtest/gtest.h>

namespace bf {
namespace {

TEST(Color, HexParsing) {
    const struct { const char* hex; bool ok; Color32 bytes; } cases[] = {
        {"#FF8000", true, {255, 128, 0, 255}},
        {"ff800040", true, {255, 128, 0, 64}},
        {"#0a0B0c", true, {10, 11, 12, 255}},
        {"#FFF", false, {}},
        {"#FF80001", false, {}},
        {"#GG0000", false, {}},
        {"", false, {}},
        {"#", false, {}},
    };
    for (const auto& c : cases) {
        const std::optional<Color> parsed = Color::FromHex(c.hex);
        ASSERT_EQ(c.ok, parsed.has_value()) << c.hex;
        if (parsed) {
            EXPECT_EQ(c.bytes, Color32::FromColor(*parsed)) << c.hex;
        }
    }
    EXPECT_EQ(Color::white, *Color::FromHex("#FFFFFF"));
}

TEST(Color, ArithmeticAndConversions) {
    const Color half{0.5f, 0.5f, 0.5f, 0.5f};
    EXPECT_EQ((Color{0.5f, 0, 0, 0.5f}), Color::red * half);
    EXPECT_EQ((Color{0.5f, 0.5f, 0.5f, 0.5f}), 0.5f * Color::white);
    // Alpha takes part in the sum and isn't limited: 1 + 0.5 * 1 gives 1.5.
    EXPECT_EQ((Color{1, 0, 0.5f, 1.5f}), Color::red + 0.5f * Color::blue);
    EXPECT_EQ(Color::gray, Lerp(Color::black, Color::white, 0.5f));
    EXPECT_EQ(Color::white, Lerp(Color::black, Color::white, 3));
    // Past the end, red runs 0 + 2 * (1 - 0) = 2, while alpha stays 1 because both ends have alpha
    // 1.
    EXPECT_EQ((Color{2, 2, 2, 1}), LerpUnclamped(Color::black, Color::white, 2));
    EXPECT_NE(Color::black, Color::clear);
    EXPECT_EQ((Color{0.1f, 0.2f, 0.3f, 0.4f}), Color::FromVector4(Color{0.1f, 0.2f, 0.3f, 0.4f}.ToVector4()));
    // 0.5 * 255 is 127.5, which must round up to 128.
    EXPECT_EQ((Color32{255, 0, 128, 0}), Color32::FromColor(Color{2, -1, 0.5f, 0}));  // out-of-range channels limited
    EXPECT_EQ((Color32{10, 20, 30, 40}), Color32::FromColor(Color32{10, 20, 30, 40}.ToColor()));
}

}  // namespace
}  // namespace bf
