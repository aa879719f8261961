#include <gtest/gtest.h>

#include "UiWorld.h"
#include "engine/ui/IPointerHandler.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/UIClip.h"

namespace bf::test {
namespace {

class ClickCounter : public Behaviour, public IPointerHandler {
public:
    void OnPointerClick(const PointerEvent&) override { ++clicks; }
    int clicks = 0;
};

// A strip 100 x 100 at (100, 100) on an 800 x 600 screen that clips a row of icons: the first
// wholly inside it, the second half out, the third wholly out; a label beside it, not clipped.
class ClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        Transform& root = ui.MakeCanvas().GetTransform();
        strip = &ui.MakeRect("strip", root, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {100, 100});
        strip->Owner().AddComponent<Image>();
        clip = &strip->Owner().AddComponent<UIClip>();
        for (float x : {0.0f, 60.0f, 150.0f}) {
            UIRect& r = ui.MakeRect("icon", *strip, {0, 0}, {0, 0}, {0, 0}, {80, 100}, {x, 0});
            r.Owner().AddComponent<Image>();
            icons.push_back(&r.Owner().AddComponent<ClickCounter>());
        }
        ui.MakeRect("label", root, {0, 0}, {0, 0}, {0, 0}, {50, 50}, {500, 100}).Owner().AddComponent<Image>();
        ui.world.Step();
    }

    int TapAt(Vector2 p) {
        for (ClickCounter* c : icons) c->clicks = 0;
        Input::InjectTouchDown(0, p);
        ui.world.Step();
        Input::InjectTouchUp(0, p);
        ui.world.Step();
        for (size_t i = 0; i < icons.size(); ++i)
            if (icons[i]->clicks) return static_cast<int>(i);
        return -1;
    }

    const UiDrawList& Drawn() {
        ui.ui->BuildDrawList(ui.world.GetScene());
        return ui.ui->DrawList();
    }

    UiWorld ui;
    UIRect* strip = nullptr;
    UIClip* clip = nullptr;
    std::vector<ClickCounter*> icons;
};

TEST_F(ClipTest, WhatLiesBelowIsCutToTheRectangleAndWhatLiesWhollyOutsideIsLeftOut) {
    const UiDrawList& list = Drawn();
    ASSERT_EQ(list.batches.size(), 2u);
    const UiDrawBatch& cut = list.batches[0];
    EXPECT_TRUE(cut.clipped);
    EXPECT_EQ(cut.clip.x, 100);
    EXPECT_EQ(cut.clip.y, 100);
    EXPECT_EQ(cut.clip.width, 100);
    EXPECT_EQ(cut.clip.height, 100);
    EXPECT_EQ(cut.vertexCount, 12u);  // the strip and two icons; the third is not drawn at all
    EXPECT_FALSE(list.batches[1].clipped);  // the label beside it

    // Widened, the strip shows the third icon too; switched off, it cuts nothing.
    strip->SetSizeDelta({300, 100});
    EXPECT_EQ(Drawn().batches[0].clip.width, 300);
    EXPECT_EQ(Drawn().batches[0].vertexCount, 16u);
    strip->SetSizeDelta({100, 100});
    clip->SetEnabled(false);
    ASSERT_EQ(Drawn().batches.size(), 1u);
    EXPECT_FALSE(Drawn().batches[0].clipped);
    EXPECT_EQ(Drawn().batches[0].vertexCount, 20u);
}

TEST_F(ClipTest, AClipInsideAClipCutsToWhereTheyOverlap) {
    UIRect* second = dynamic_cast<UIRect*>(&icons[1]->GetTransform());
    ASSERT_NE(second, nullptr);
    second->Owner().AddComponent<UIClip>();
    const UiDrawList& list = Drawn();
    ASSERT_EQ(list.batches.size(), 3u);  // strip and first icon; the second icon; the label
    EXPECT_EQ(list.batches[1].clip.x, 160);
    EXPECT_EQ(list.batches[1].clip.width, 40);
    // The nested clip sits wholly outside once the strip narrows to 50: the icon vanishes.
    strip->SetSizeDelta({50, 100});
    ASSERT_EQ(Drawn().batches.size(), 2u);
    EXPECT_EQ(Drawn().batches[0].vertexCount, 8u);
}

TEST_F(ClipTest, ThePointerReachesOnlyWhatTheClipShows) {
    EXPECT_EQ(TapAt({120, 150}), 0);
    EXPECT_EQ(TapAt({190, 150}), 1);  // the second icon's visible part
    EXPECT_EQ(TapAt({220, 150}), -1);  // its cut-away part
    EXPECT_EQ(TapAt({270, 150}), -1);  // the icon outside
    EXPECT_FALSE(PointerRouter::Current()->Raycast(ui.world.GetScene(), {270, 150}));
    clip->SetEnabled(false);
    EXPECT_EQ(TapAt({220, 150}), 1);
    EXPECT_EQ(TapAt({270, 150}), 2);
}

}  // namespace
}  // namespace bf::test
