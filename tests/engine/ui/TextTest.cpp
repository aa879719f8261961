#include <gtest/gtest.h>

#include <random>

#include "UiWorld.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace bf::test {
namespace {

// Pixels with any coverage inside a glyph's atlas rectangle.
int CoveredPixels(const FontGlyph& g) {
    if (!g.texture) return 0;
    const int x0 = static_cast<int>(g.uvMin.x * static_cast<float>(g.texture->Width()) + 0.5f);
    const int y0 = static_cast<int>(g.uvMin.y * static_cast<float>(g.texture->Height()) + 0.5f);
    int n = 0;
    for (int y = y0; y < y0 + g.height; ++y)
        for (int x = x0; x < x0 + g.width; ++x) n += g.texture->GetPixel(x, y).a > 0;
    return n;
}

TEST(FontTest, CyrillicAndHangulDrawWithRealGlyphsThroughTheFallbacks) {
    Font& font = *Font::Default();
    struct Case {
        char32_t cp;
        const char* fontFile;  // part of the file name that draws it
    } cases[] = {{U'A', "DejaVuSans"}, {U'ñ', "DejaVuSans"}, {U'Ж', "DejaVuSans"}, {U'한', "Nanum"}};
    const FontGlyph& box = font.Glyph(0xE000, 32);
    for (const Case& c : cases) {
        const FontGlyph& g = font.Glyph(c.cp, 32);
        EXPECT_FALSE(g.missing) << static_cast<uint32_t>(c.cp);
        EXPECT_NE(font.FileFor(c.cp).find(c.fontFile), std::string::npos) << font.FileFor(c.cp);
        EXPECT_GT(CoveredPixels(g), 20);
        EXPECT_NE(g.texture == box.texture && g.uvMin == box.uvMin, true);
        EXPECT_GT(g.advance, 5);
    }
    // A Korean font asked for by name draws Latin and Cyrillic itself.
    auto korean = Font::Find("sans:lang=ko");
    ASSERT_TRUE(korean);
    EXPECT_NE(korean->FileFor(U'Ж').find("Nanum"), std::string::npos);
}

TEST(FontTest, AMissingGlyphIsABoxAndTheSameEveryTime) {
    Font& font = *Font::Default();
    const FontGlyph& box = font.Glyph(0xE000, 24);  // private use: no installed font has it
    EXPECT_TRUE(box.missing);
    EXPECT_TRUE(font.FileFor(0xE000).empty());
    EXPECT_GT(CoveredPixels(box), 0);
    EXPECT_GT(box.advance, 0);
    EXPECT_EQ(&font.Glyph(0xE001, 24), &box);  // one cached box per size
    EXPECT_TRUE(font.Glyph(0x10FFFF, 300).missing);  // above the raster limit too
}

TEST(FontTest, UnusableFontsAreRefusedWithAMessage) {
    LogCapture log;
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf"), nullptr);
    const TempDir dir;
    const auto junk = dir.Path() / "junk.ttf";
    FILE* f = std::fopen(junk.c_str(), "wb");
    std::fputs("not a font", f);
    std::fclose(f);
    EXPECT_EQ(Font::Load(junk.string()), nullptr);
    EXPECT_EQ(log.Errors().size(), 2u);
}

TEST(Utf8Test, MalformedSequencesBecomeReplacementCharacters) {
    struct Case {
        const char* bytes;
        std::u32string decoded;
    } cases[] = {
        {"Ж한", U"Ж한"},
        {"\xC3\x28", U"\uFFFD("},              // a lead byte without its continuation
        {"\xE2\x82", U"\uFFFD"},               // cut short at the end
        {"\xC0\xAF", U"\uFFFD\uFFFD"},         // overlong lead byte, then a stray continuation
        {"\xE0\x80\xAF", U"\uFFFD"},           // overlong three-byte form
        {"\xED\xA0\x80", U"\uFFFD"},           // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD"},       // above U+10FFFF
        {"\xFF" "a", U"\uFFFDa"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.decoded) << c.bytes;
}

class TextTest : public ::testing::Test {
protected:
    TextTest() {
        Transform& root = ui.MakeCanvas().GetTransform();
        text = &ui.MakeRect("label", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0})
                    .Owner()
                    .AddComponent<Text>();
        text->fontSize = 20;
    }
    UiWorld ui;
    Text* text = nullptr;
};

TEST_F(TextTest, FourLanguagesLayOutWithoutBoxes) {
    for (const char* line : {"Kill the zombies", "Убей зомби", "좀비를 죽여라", "¡Mata a los zombis!"}) {
        text->text = line;
        const TextLayoutResult& r = text->Layout();
        EXPECT_EQ(r.missingGlyphs, 0) << line;
        EXPECT_GT(r.glyphs.size(), 5u) << line;
        EXPECT_EQ(r.lineCount, 1) << line;
    }
    text->text = "a\xEE\x80\x80z";  // U+E000
    EXPECT_EQ(text->Layout().missingGlyphs, 1);
    EXPECT_EQ(text->Layout().glyphs.size(), 3u);
}

TEST_F(TextTest, LinesBreakAtNewlinesAndWrapAtSpaces) {
    text->text = "one\ntwo";
    EXPECT_EQ(text->Layout().lineCount, 2);
    text->text = "wide words wrapping around inside a narrow label";
    EXPECT_GT(text->Layout().lineCount, 1);
    const float wrappedHeight = text->PreferredHeight();
    text->wrap = TextWrap::None;
    EXPECT_EQ(text->Layout().lineCount, 1);
    EXPECT_GT(text->PreferredWidth(), 200);
    EXPECT_LT(text->PreferredHeight(), wrappedHeight);
    // Every glyph of a wrapped line stays inside the label.
    text->wrap = TextWrap::Wrap;
    text->overflow = TextOverflow::Overflow;
    for (const PlacedGlyph& g : text->Layout().glyphs) EXPECT_LE(g.rect.Max().x, 201) << g.rect.x;
    // A word longer than the whole line breaks between letters.
    text->text = "Ааааааааааааааааааааааааааааааааааааааа";
    EXPECT_GT(text->Layout().lineCount, 1);
}

TEST_F(TextTest, AlignmentPlacesTheLinesInTheRectangle) {
    text->text = "Mid";
    struct Case {
        TextAlignment anchor;
        float hx, vy;  // 0 left / bottom, 0.5 centre, 1 right / top
    } cases[] = {{TextAlignment::TopLeft, 0, 1}, {TextAlignment::Center, 0.5f, 0.5f}, {TextAlignment::BottomRight, 1, 0}};
    for (const Case& c : cases) {
        text->alignment = c.anchor;
        const TextLayoutResult& r = text->Layout();
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const PlacedGlyph& g : r.glyphs) {
            minX = std::min(minX, g.rect.x), maxX = std::max(maxX, g.rect.Max().x);
            minY = std::min(minY, g.rect.y), maxY = std::max(maxY, g.rect.Max().y);
        }
        const float spareX = 200 - (maxX - minX), spareY = 100 - r.size.y;
        EXPECT_NEAR(minX, spareX * c.hx, 3) << static_cast<int>(c.anchor);
        EXPECT_NEAR((minY + maxY) * 0.5f, spareY * c.vy + r.size.y * 0.5f, 6) << static_cast<int>(c.anchor);
    }
}

TEST_F(TextTest, TruncationAndBestFit) {
    text->text = "1\n2\n3\n4\n5\n6\n7\n8";
    const TextLayoutResult& r = text->Layout();
    EXPECT_EQ(r.lineCount, 8);
    EXPECT_LT(r.shownLines, 8);
    EXPECT_FALSE(r.fits);
    text->bestFit = true;
    text->bestFitMinSize = 4;
    text->bestFitMaxSize = 40;
    EXPECT_LT(text->FontSizeUsed(), 20);
    EXPECT_GE(text->FontSizeUsed(), 4);
    EXPECT_TRUE(text->Layout().fits);
    text->text = "8";
    EXPECT_EQ(text->FontSizeUsed(), 40);
}

// A title across the screen stays on one line in every language: the long one shrinks to fit,
// the short one keeps its full size.
TEST_F(TextTest, OneLineTitleShrinksToFitItsRectAndMeasuringAgrees) {
    text->wrap = TextWrap::None;
    text->bestFit = true;
    text->bestFitMinSize = 6;
    text->bestFitMaxSize = 40;
    text->text = "МИССИЯ ВЫПОЛНЕНА: ВЫЖИВШИЕ СПАСЕНЫ";
    const float longWidth = text->MeasureWidth(text->text, 40);
    ASSERT_GT(longWidth, 200);  // too wide at the largest size
    const float used = text->FontSizeUsed();
    EXPECT_LT(used, 40);
    EXPECT_TRUE(text->Fits());
    EXPECT_EQ(text->Layout().lineCount, 1);
    EXPECT_LE(text->MeasureWidth(text->text, used), 200);
    EXPECT_GT(text->MeasureWidth(text->text, used + 1), 200);  // the largest that fits
    EXPECT_NEAR(text->MeasureWidth(text->text, used), text->Layout().size.x / text->PixelsPerUnit(), 0.5f);

    text->text = "WIN";
    EXPECT_EQ(text->FontSizeUsed(), 40);
    // Measuring scales with the size, is the widest line, and ignores the label's own text.
    const float at20 = text->MeasureWidth("Level up!", 20);
    EXPECT_NEAR(text->MeasureWidth("Level up!", 40), 2 * at20, 2.0f);
    EXPECT_NEAR(text->MeasureWidth("ab\nLevel up!", 20), at20, 0.01f);
    EXPECT_EQ(text->MeasureWidth(""), 0);
    EXPECT_EQ(text->text, "WIN");
}

// The player's large text: a short label grows by the whole factor, one that would no longer fit
// grows only as far as it fits, and a best-fit label's largest size grows with it.
TEST_F(TextTest, LargeTextGrowsEachLabelOnlyAsFarAsItFits) {
    struct Restore {
        ~Restore() { Text::sizeScale = 1; }
    } restore;
    text->wrap = TextWrap::None;
    text->text = "Paused";
    EXPECT_EQ(text->FontSizeUsed(), 20);
    Text::sizeScale = 1.25f;
    EXPECT_EQ(text->FontSizeUsed(), 25);
    EXPECT_TRUE(text->Fits());

    text->text = "Music and effects";
    const float width20 = text->MeasureWidth(text->text, 20);
    ASSERT_LT(width20, 200);
    ASSERT_GT(text->MeasureWidth(text->text, 25), 200) << "the case needs a label that is tight at 1.25";
    EXPECT_TRUE(text->Fits());
    EXPECT_GE(text->FontSizeUsed(), 20);
    EXPECT_LT(text->FontSizeUsed(), 25);

    text->bestFit = true;
    text->bestFitMinSize = 8;
    text->bestFitMaxSize = 16;
    text->text = "8";
    EXPECT_EQ(text->FontSizeUsed(), 20);
    Text::sizeScale = 1;
    EXPECT_EQ(text->FontSizeUsed(), 16);
}

TEST_F(TextTest, GlyphsRasteriseAtTheSizeOnTheScreen) {
    text->text = "H";
    const float h1 = text->Layout().glyphs.at(0).rect.height;
    Screen::SetSize(1600, 1200);  // twice the scale
    ui.world.Step();
    const float h2 = text->Layout().glyphs.at(0).rect.height;
    EXPECT_NEAR(h2, 2 * h1, 1.5f);
    // In local units the mesh keeps its size.
    UiMesh mesh;
    text->BuildMesh(mesh, text->PixelsPerUnit());
    EXPECT_NEAR(mesh.vertices[1].position.y - mesh.vertices[0].position.y, h1, 1.0f);
}

TEST_F(TextTest, GlyphsLandOnWholePixelsWhereverTheLabelIs) {
    text->text = "Sharp";
    dynamic_cast<UIRect*>(&text->GetTransform())->SetAnchoredPosition({10.37f, -3.61f});
    ui.world.Step();
    const UiDrawList& list = ui.ui->DrawList();
    ASSERT_FALSE(list.vertices.empty());
    for (const UiDrawVertex& v : list.vertices) {
        EXPECT_FLOAT_EQ(v.position.x, std::round(v.position.x));
        EXPECT_FLOAT_EQ(v.position.y, std::round(v.position.y));
    }
}

TEST_F(TextTest, GarbageBytesNeverCrash) {
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        std::string bytes(static_cast<size_t>(rng() % 64), '\0');
        for (char& b : bytes) b = static_cast<char>(rng() & 0xFF);
        text->text = bytes;
        text->fontSize = static_cast<float>(rng() % 400) - 50;  // negative and huge sizes too
        const TextLayoutResult& r = text->Layout();
        EXPECT_GE(r.lineCount, 0);
        UiMesh mesh;
        text->BuildMesh(mesh, text->PixelsPerUnit());
    }
    text->text = "ok";
    text->fontSize = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(text->Layout().glyphs.empty());
}

}  // namespace
}  // namespace bf::test
