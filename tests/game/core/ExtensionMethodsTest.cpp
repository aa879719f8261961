/*
 * Checks the helper functions of ExtensionMethods, along with DecodeText, one small group per
 * test. The arithmetic helpers are called directly with numbers worked out by hand. Those that
 * need a transform, a rectangle or an audio source get a fresh headless world, and the download
 * helper talks to a loopback server started inside the test. Several tests pin down the result for
 * input that has no proper answer, such as an empty list or a line that never crosses the plane.
 */
#include "game/core/ExtensionMethods.h"

#include <gtest/gtest.h>

#include <chrono>

#include "GameWorld.h"
#include "LoopbackServer.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Screen.h"
#include "engine/platform/Http.h"
#include "engine/ui/UIRect.h"
#include "game/core/TextDecoding.h"

namespace bf {
namespace {

TEST(ExtensionMethods, RandomPicksAmongSatisfyingOrGivesEmpty) {
    // A fixed seed makes the fifty draws below the same on each run.
    Random::InitState(7);
    const std::vector<int> values{1, 2, 3, 4};
    EXPECT_EQ(ExtensionMethods::Random(std::vector<int>{}), 0);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(ExtensionMethods::Random(values, [](int v) { return v % 2 == 0; }) % 2, 0);
    EXPECT_EQ(ExtensionMethods::Random(values, [](int v) { return v > 10; }), 0);  // no endless draw
    const std::vector<const char*> names{"a"};
    EXPECT_EQ(ExtensionMethods::Random(names, [](const char*) { return false; }), nullptr);
}

TEST(ExtensionMethods, IntersectionPointOrNothingWhenParallel) {
    // The line runs from x = 5 to x = -5 at y = 1, z = 2, and the plane through the origin faces
    // along x, so they meet at (0, 1, 2).
    const auto hit = ExtensionMethods::IntersectionPoint({5, 1, 2}, {-5, 1, 2}, {1, 0, 0}, {0, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(glm::length(*hit - Vector3(0, 1, 2)), 0, 1e-5f);
    // Both points lie at x = 0, so the line runs inside the plane and has no single crossing
    // point.
    EXPECT_FALSE(ExtensionMethods::IntersectionPoint({0, 1, 0}, {0, 1, 5}, {1, 0, 0}, {0, 0, 0}));
}

TEST(ExtensionMethods, LocalToWorldUsesOnlyTheAxes) {
    test::World world(test::GameOptions());
    auto& o = world.Create("o");
    o.GetTransform().SetPositionAndRotation({10, 10, 10}, Euler(0, 90, 0));
    o.GetTransform().SetLocalScale({3, 3, 3});
    // A yaw of 90 degrees turns local z onto world x, so (0, 0, 2) becomes (2, 0, 0). Had scale
    // and position counted as well, x would be 10 + 3 * 2 = 16.
    const Vector3 d = ExtensionMethods::LocalToWorld(o.GetTransform(), {0, 0, 2});
    EXPECT_NEAR(d.x, 2, 1e-5f);
    EXPECT_NEAR(d.z, 0, 1e-5f);
}

TEST(ExtensionMethods, Relative4KBlendsLinearly) {
    EXPECT_FLOAT_EQ(ExtensionMethods::GetRelative4K({1234, 300}, {800, 600}, 1), 0.5f);
    // The sizes are blended before dividing: (800 + 300) / 2 = 550 over (800 + 600) / 2 = 700.
    // Blending the two ratios 1 and 0.5 instead would give 0.75.
    EXPECT_FLOAT_EQ(ExtensionMethods::GetRelative4K({800, 300}, {800, 600}, 0.5f), 550.0f / 700.0f);
    EXPECT_FLOAT_EQ(ExtensionMethods::GetRelative4K({400, 300}, {800, 600}, 7), 0.5f);  // match clamped
}

TEST(ExtensionMethods, ContainsIsStrictAtTheEdges) {
    test::World world(test::GameOptions());
    auto& o = world.Create("rect");
    auto& rect = o.AddComponent<UIRect>();
    rect.SetAnchors(Vector2(0, 0), Vector2(0, 0));
    rect.SetPivot(Vector2(0.5f, 0.5f));
    rect.SetSizeDelta(Vector2(100, 50));
    rect.SetAnchoredPosition(Vector2(200, 100));
    world.Step(1);
    const Vector3 p = rect.Position();
    EXPECT_TRUE(ExtensionMethods::Contains(rect, Vector2(p.x, p.y), 1));
    EXPECT_FALSE(ExtensionMethods::Contains(rect, Vector2(p.x + 50, p.y), 1));  // on the edge
    // The last argument scales the rectangle about its centre: half the width is 50, doubled to
    // 100, so 99 is inside and 101 is outside.
    EXPECT_TRUE(ExtensionMethods::Contains(rect, Vector2(p.x + 99, p.y), 2));
    EXPECT_FALSE(ExtensionMethods::Contains(rect, Vector2(p.x + 101, p.y), 2));
}

TEST(ExtensionMethods, SetDefaultsMakesAThreeDimensionalSource) {
    test::World world(test::GameOptions());
    auto& s = world.Create("s").AddComponent<AudioSource>();
    ExtensionMethods::SetDefaults(s);
    EXPECT_EQ(s.spatialBlend, 1);
    EXPECT_EQ(s.dopplerLevel, 0);
    EXPECT_EQ(s.spread, 0);
    EXPECT_EQ(s.rolloffMode, RolloffMode::Linear);
    EXPECT_EQ(s.minDistance, 6);
    EXPECT_EQ(s.maxDistance, 12);
}

TEST(ExtensionMethods, ContentByUrlReturnsTheBodyOrThrows) {
    test::LoopbackServer server([](const std::string& path) {
        // The body starts with a UTF-8 byte order mark, which the caller must not get back. The
        // literal is split because "1.2.3" would otherwise continue the hex escape.
        if (path == "/version") return test::HttpResponse(200, "\xEF\xBB\xBF" "1.2.3");
        return test::HttpResponse(404, "missing");
    });
    EXPECT_EQ(ExtensionMethods::GetContentByURL(server.Url("/version")), "1.2.3");
    EXPECT_THROW(ExtensionMethods::GetContentByURL(server.Url("/nothing")), HttpError);

    // Short timeouts bound the wait on a port that should refuse the connection. They are defaults
    // shared by later requests, so the last line of the test sets longer ones again.
    Http::SetDefaultTimeouts(300, 500);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(ExtensionMethods::GetContentByURL("http://127.0.0.1:1/closed"), HttpError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    Http::SetDefaultTimeouts(3000, 5000);
}

TEST(ExtensionMethods, TextIsDecodedByItsMark) {
    EXPECT_EQ(DecodeText("plain"), "plain");
    // The length is given because the text holds a zero byte. After the mark FF FE, the pair 16 04
    // is U+0416, which is D0 96 in UTF-8.
    EXPECT_EQ(DecodeText(std::string("\xFF\xFE" "A\0\x16\x04", 6)), "A\xD0\x96");  // UTF-16LE "AЖ"
}

}  // namespace
}  // namespace bf
