// The crosshair's colour set for colour-vision deficiencies, checked against the level as the
// player sees it: a screenshot's sky and ground, seen through a simulated protanopia and
// deuteranopia (and normal vision), against each colour of the crosshair, relaxed and tensed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "World.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Outline.h"
#include "game/GameTypes.h"
#include "game/core/PlayerSettings.h"
#include "game/player/Crosshair.h"
#include "engine/ui/Image.h"

namespace bf::test {
namespace {

using Rgb = std::array<double, 3>;  // linear light

double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
Rgb Linear(const Color& c) { return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)}; }

// Full-severity dichromacy (Machado, Oliveira and Fernandes 2009), on linear RGB.
using Matrix = std::array<Rgb, 3>;
constexpr Matrix kNormal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Matrix kProtanopia{{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};

Rgb Seen(const Matrix& m, const Rgb& c) {
    Rgb out{};
    for (int i = 0; i < 3; ++i) out[i] = std::clamp(m[i][0] * c[0] + m[i][1] * c[1] + m[i][2] * c[2], 0.0, 1.0);
    return out;
}
double Luminance(const Rgb& c) { return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]; }
double Contrast(const Rgb& a, const Rgb& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The median colour of a block of the screenshot (rows from the top), robust to a stray prop.
Color Median(const std::vector<Color32>& pixels, int width, int x0, int x1, int y0, int y1) {
    std::vector<int> r, g, b;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Color32& p = pixels[static_cast<size_t>(y * width + x)];
            r.push_back(p.r);
            g.push_back(p.g);
            b.push_back(p.b);
        }
    auto mid = [](std::vector<int>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return static_cast<float>(v[v.size() / 2]) / 255.0f;
    };
    return {mid(r), mid(g), mid(b), 1};
}

TEST(CrosshairColors, TheSafeSetStandsOutFromSkyAndGroundForEveryViewer) {
    World::Options o;
    o.installSystems = true;
    o.registerTypes = &RegisterGameTypes;
    o.loadScene = "Sandbox";
    o.mode = RunMode::Offscreen;
    World world(o);
    if (!world.SystemsReady()) GTEST_SKIP() << "no off-screen GL context here";
    world.Step(90);
    std::vector<Color32> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(world.GetEngine().GetSystem<RenderSystem>()->ReadPixels(pixels, w, h));
    const Rgb sky = Linear(Median(pixels, w, w * 40 / 100, w * 60 / 100, h * 2 / 100, h * 10 / 100));
    const Rgb ground = Linear(Median(pixels, w, w * 35 / 100, w * 65 / 100, h * 82 / 100, h * 95 / 100));
    ASSERT_GT(Contrast(sky, ground), 1.2) << "the samples are not of sky and ground";

    PlayerSettings s = PlayerSettings::Current();
    s.crosshairColors = 1;
    PlayerSettings::Commit(s);
    const Crosshair& cross = *Crosshair::Instance();
    const Outline* edge = cross.mainDot->Owner().GetComponent<Outline>();
    ASSERT_TRUE(edge && edge->Enabled()) << "the safe set edges the crosshair";
    const Rgb edgeColor = Linear(edge->effectColor);
    const Rgb relaxed = Linear(cross.relaxedColor), tensed = Linear(cross.tensedColor);

    struct Viewer {
        const char* name;
        const Matrix& m;
    };
    for (const Viewer& v : {Viewer{"normal", kNormal}, Viewer{"protanopia", kProtanopia}, Viewer{"deuteranopia", kDeuteranopia}}) {
        SCOPED_TRACE(v.name);
        for (const Rgb* background : {&sky, &ground})
            for (const Rgb* fill : {&relaxed, &tensed}) {
                const double best = std::max(Contrast(Seen(v.m, *fill), Seen(v.m, *background)),
                                             Contrast(Seen(v.m, edgeColor), Seen(v.m, *background)));
                EXPECT_GE(best, 3.0) << (background == &sky ? "sky" : "ground") << ", " << (fill == &relaxed ? "relaxed" : "tensed");
            }
        // A drawn bow reads apart from a relaxed one without telling red from green.
        EXPECT_GE(Contrast(Seen(v.m, relaxed), Seen(v.m, tensed)), 1.5);
    }
    s.crosshairColors = 0;
    PlayerSettings::Commit(s);
    EXPECT_FALSE(edge->Enabled()) << "the game's own set has no edge";
}

}  // namespace
}  // namespace bf::test
