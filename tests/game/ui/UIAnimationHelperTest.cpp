/*
 * Checks the fill, translate, pulse and show/hide motions of UIAnimationHelper in a headless world
 * running at a fixed 50 frames per second, so that expected values are a speed times a whole
 * number of 0.02 s frames. The fixture builds a panel and wires counters to its events. Each test
 * starts a motion, steps the world, and compares the fill, position or scale, and where it matters
 * how often the end was reported.
 */
#include "game/ui/UIAnimationHelper.h"

#include <gtest/gtest.h>

#include "UiGameWorld.h"

namespace bf::test {
namespace {

struct HelperFixture : UiGameWorld {
    HelperFixture() : UiGameWorld(1.0f / 50.0f) {}

    // With places the panel gets separate objects to show and hide at, and itself starts at the
    // hidden one. The references are set inside the fill callback because the helper's hooks run
    // as soon as Build finishes.
    UIAnimationHelper& MakeHelper(bool places = false) {
        SceneObject* show = nullptr;
        SceneObject* hide = nullptr;
        if (places) {
            show = &Build("Shown", nullptr, {10, 10}, {0, 100});
            hide = &Build("Hidden", nullptr, {10, 10}, {0, -300});
        }
        SceneObject& o = Build("Panel", nullptr, {300, 200}, {0, -300}, [&](SceneObject& p) {
            auto& image = p.AddComponent<Image>();
            image.type = Image::Type::Filled;
            image.fillAmount = 0;
            auto& helper = p.AddComponent<UIAnimationHelper>();
            helper.fillSpeed = 2;
            helper.translateSpeed = 500;
            if (show) helper.showPos = &show->GetTransform();
            if (hide) helper.hidePos = &hide->GetTransform();
            helper.OnFillingComplete.AddListener([this] { ++filled; });
            helper.OnTranslatingComplete.AddListener([this] { ++arrived; });
        });
        auto& helper = *o.GetComponent<UIAnimationHelper>();
        helper.FillEvent.Subscribe(&o, std::function<void(float)>([this](float v) { fillEvents.push_back(v); }));
        return helper;
    }
    int filled = 0;
    int arrived = 0;
    std::vector<float> fillEvents;
};

TEST(UIAnimationHelper, FillRunsToTheClampedTargetAndSaysSo) {
    HelperFixture f;
    UIAnimationHelper& helper = f.MakeHelper();
    Image& image = *helper.image;

    helper.Fill(1.7f);
    EXPECT_EQ(image.fillAmount, 0);  // the first step comes with the next frame
    f.world.Step();
    EXPECT_NEAR(image.fillAmount, 0.04f, 1e-6);  // 2 per second at 50 frames per second
    f.world.Step(23);
    EXPECT_LT(image.fillAmount, 1);
    EXPECT_EQ(f.filled, 0);
    // The 24 steps so far give 24 x 0.04 = 0.96. The next one reaches 1 on paper, and the second
    // leaves room for rounding in the summed floats.
    f.world.Step(2);
    EXPECT_EQ(image.fillAmount, 1.0f);
    EXPECT_EQ(f.filled, 1);
    EXPECT_EQ(f.fillEvents, std::vector<float>{1});
    f.world.Step(10);
    EXPECT_EQ(f.filled, 1);

    // Emptying sends a FillEvent with 0 but leaves the filled counter alone, so OnFillingComplete
    // stands for a full image only.
    helper.Fill(0);
    f.world.Step(30);
    EXPECT_EQ(image.fillAmount, 0.0f);
    EXPECT_EQ(f.filled, 1);
    EXPECT_EQ(f.fillEvents, (std::vector<float>{1, 0}));

    helper.Fill(-3);  // already there: both steps of the end within the call
    EXPECT_EQ(f.fillEvents, (std::vector<float>{1, 0, 0}));
    image.fillAmount = 1;
    helper.Fill(1);
    EXPECT_EQ(f.filled, 2);
    EXPECT_EQ(f.fillEvents, (std::vector<float>{1, 0, 0, 1}));
}

TEST(UIAnimationHelper, TranslateMovesAtConstantSpeedAndSnapsWhenClose) {
    HelperFixture f;
    UIAnimationHelper& helper = f.MakeHelper();
    f.world.Step();  // a frame time to move by
    // The offset of 0.05 on both axes is about 0.07 units, close enough for Translate to take over
    // the target position exactly and report arrival.
    SceneObject& near = f.Build("Near", nullptr, {1, 1}, {0.05f, -300.05f});
    helper.Translate(&near.GetTransform());
    EXPECT_EQ(f.arrived, 1);  // in the same call
    EXPECT_EQ(helper.GetTransform().Position(), near.GetTransform().Position());

    SceneObject& far = f.Build("Far", nullptr, {1, 1}, {100, -300});
    const Vector3 start = helper.GetTransform().Position();
    // Translate makes its first move within the call: 500 x 0.02 = 10 units. Three more frames
    // bring the total to 40.
    helper.Translate(&far.GetTransform());
    EXPECT_NEAR(glm::distance(helper.GetTransform().Position(), start), 10, 1e-3);  // 500 per second
    f.world.Step(3);
    EXPECT_NEAR(glm::distance(helper.GetTransform().Position(), start), 40, 1e-3);
    EXPECT_EQ(f.arrived, 1);
    // About 60 units are left, which is six frames at 10 units each, so ten frames are enough to
    // arrive and also show that arrival is reported once.
    f.world.Step(10);
    EXPECT_EQ(f.arrived, 2);
    EXPECT_EQ(helper.GetTransform().Position(), far.GetTransform().Position());
}

TEST(UIAnimationHelper, PulseScalesByTheCurve) {
    for (bool growing : {true, false}) {
        HelperFixture f;
        UIAnimationHelper& helper = f.MakeHelper();
        helper.pulseCurve = AnimationCurve::Linear(0, 0, 1, 0.4f);
        helper.pulseDuration = 0.1f;  // five frames
        helper.Pulse(growing);
        EXPECT_EQ(helper.GetTransform().LocalScale(), Vector3(1));
        f.world.Step(2);
        // Two frames are 0.04 s, or 0.4 of the pulse. The linear curve gives 0.4 x 0.4 = 0.16
        // there, so the scale is 1.16 when growing and 0.84 when shrinking.
        const float expected = growing ? 1 + 0.4f * 0.4f : 1 - 0.4f * 0.4f;
        EXPECT_NEAR(helper.GetTransform().LocalScale().x, expected, 1e-4) << growing;
        f.world.Step(10);
        EXPECT_NEAR(helper.GetTransform().LocalScale().y, growing ? 1.4f : 0.6f, 1e-4);  // the last scale stays
    }
}

TEST(UIAnimationHelper, ShowAndHideGlideWithoutAFinalSnap) {
    HelperFixture f;
    UIAnimationHelper& helper = f.MakeHelper(true);
    ASSERT_TRUE(helper.HideAndShowOption());
    const Vector3 shown = helper.ShowPosition();
    f.world.Step(5);
    EXPECT_EQ(helper.GetTransform().Position(), helper.hidePos->Position());  // hidden and there

    helper.Show();
    EXPECT_TRUE(helper.Showing());
    const Vector3 before = helper.GetTransform().Position();
    f.world.Step();
    // The places are 400 units apart and one frame covers 10 x 0.02 = 0.2 of the gap, hence 80
    // units. The step shrinks with the gap, unlike the constant speed of Translate.
    EXPECT_NEAR(glm::distance(helper.GetTransform().Position(), before), 0.2f * 400, 1e-3);  // 10 per second
    f.world.Step(200);
    const Vector3 rest = helper.GetTransform().Position();
    const Vector3 d = rest - shown;
    // This is a squared distance, so the panel may rest up to about 0.32 units from its goal.
    EXPECT_LE(glm::dot(d, d), 0.1f);
    EXPECT_GT(glm::dot(d, d), 0.0f);  // it stops short rather than snapping
    f.world.Step(5);
    EXPECT_EQ(helper.GetTransform().Position(), rest);

    HelperFixture g;
    // Without the two places the option is off and Show must leave the panel where it was built.
    UIAnimationHelper& fixed = g.MakeHelper(false);
    EXPECT_FALSE(fixed.HideAndShowOption());
    const Vector3 place = fixed.GetTransform().Position();
    fixed.Show();
    g.world.Step(10);
    EXPECT_EQ(fixed.GetTransform().Position(), place);
}

}  // namespace
}  // namespace bf::test
