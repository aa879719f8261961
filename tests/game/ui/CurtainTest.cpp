/*
 * Drives the curtain, a set of full-screen pieces that slide away one after another to open and
 * return to close, through whole changes in fixed frames of 1/64 s. The fixture builds the canvas,
 * the pieces, the block that stops input and the sound, so that positions, sounds and callbacks
 * can be checked frame by frame. A curtain starts closed and opens itself in its first frame,
 * which tests must allow for before they ask for a change. A request for the state already asked
 * for is dropped along with its callback. The colour is static and outlives a scene.
 */
#include "game/ui/Curtain.h"

#include <gtest/gtest.h>

#include "UiGameWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/Assets.h"
#include "game/core/Sound.h"

namespace bf::test {
namespace {

// 1/64 s frames: a piece of a one-second, four-piece change moves for exactly 16 frames.
constexpr float kFrame = 1.0f / 64.0f;

// Clears the static colour before and after each test, so a colour set in one test can't show up
// in the next.
struct CurtainFixture : UiGameWorld {
    CurtainFixture() : UiGameWorld(kFrame) { Curtain::color.reset(); }
    ~CurtainFixture() { Curtain::color.reset(); }

    // Four full-screen pieces (the last one upside down, sliding up), a cast block and the
    // whoosh, all on the canvas.
    Curtain& MakeCurtain(bool withCastBlock = true, int pieces = 4) {
        // Call MakeCanvas first when the scene has been replaced, because everything built here
        // hangs on the current canvas.
        Scene& scene = world.GetScene();
        std::vector<Image*> images;
        for (int i = 0; i < pieces; ++i) {
            SceneObject& piece = Build("Piece" + std::to_string(i), canvas, {1280, 720}, {0, 0},
                                       [&](SceneObject& o) { images.push_back(&o.AddComponent<Image>()); });
            // Turning the last piece by 180 degrees points its bottom edge upwards, so it slides
            // up while the others slide down. A single piece is left upright.
            if (i == pieces - 1 && pieces > 1) piece.GetTransform().SetLocalEulerAngles({0, 0, 180});
            images.back()->SetEnabled(false);  // the curtain turns its pieces on
        }
        if (withCastBlock) {
            // Without a cast block the member keeps its null, and the curtain is handed that null.
            block = &world.Create("CastBlock", canvas);
            block->SetActive(false);
        }
        // The curtain arrives last, as a loader would create it with its fields set.
        SceneObject& holder = scene.BeginConstruction("Curtain", canvas, &TypeOf<UIRect>());
        // The fields are filled in while the object is still under construction, so the curtain
        // finds them set when it wakes.
        auto& curtain = holder.AddComponent<Curtain>();
        for (Image* image : images) curtain.curtainPieces.emplace_back(image);
        curtain.curtainCastBlock = block;
        curtain.canvasScaler = canvas->Owner().GetComponent<CanvasScaler>();
        curtain.whooshSound = Assets::Load<Sound>("curtain_whoosh");
        holder.AddComponent<AudioSource>().playOnAwake = false;
        // Ends the construction and wakes the curtain: the tests find the instance registered and
        // the pieces turned on right after this, before any frame.
        scene.EndConstruction(holder);
        return curtain;
    }

    Vector3 PieceAt(const Curtain& c, size_t i) const { return c.curtainPieces[i]->GetTransform().Position(); }
    // Compared exactly, so a piece has to land on its stored position and not merely close to it.
    bool AtOpen(const Curtain& c, size_t i) const { return PieceAt(c, i) == c.openPositions[i]; }
    bool AtClosed(const Curtain& c, size_t i) const { return PieceAt(c, i) == c.closePositions[i]; }
    size_t Whooshes() const {
        size_t n = 0;
        for (const PlayRecord& p : Plays()) n += p.ClipName() == "curtain_whoosh";
        return n;
    }

    SceneObject* block = nullptr;
};

TEST(Curtain, ASceneStartsClosedAndOpensInOneSecondPieceByPiece) {
    CurtainFixture f;
    Curtain& curtain = f.MakeCurtain();
    EXPECT_EQ(Curtain::Instance.Get(), &curtain);
    EXPECT_FALSE(curtain.Opened());
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(curtain.curtainPieces[i]->Enabled());
        EXPECT_EQ(curtain.curtainPieces[i]->color, Color::black);
        EXPECT_EQ(f.PieceAt(curtain, i), Vector3(640, 360, 0));
        // A piece slides its own height towards its own bottom edge.
        const Vector3 open(640, i == 3 ? 360 + 720 : 360 - 720, 0);
        // Measured with a tolerance because the direction of the slide comes from the piece's
        // rotation, which may carry rounding errors.
        EXPECT_LT(glm::distance(curtain.openPositions[i], open), 1e-3f) << i;
    }

    f.world.Step();  // the first frame opens it: the first piece whooshes and sets off
    EXPECT_TRUE(curtain.Opened());
    EXPECT_EQ(f.Whooshes(), 1u);
    // With four pieces sharing 64 frames, piece k moves during frames 16k + 1 to 16k + 16 after
    // the opening frame; piece 2, for example, during frames 33 to 48.
    for (size_t piece = 0; piece < 4; ++piece) {
        for (int frame = 1; frame <= 16; ++frame) {
            f.world.Step();
            // Strictly one piece on the move.
            for (size_t other = 0; other < 4; ++other) {
                if (other == piece) continue;
                // Pieces before the moving one already rest open, and those after it still wait
                // closed.
                EXPECT_TRUE(other < piece ? f.AtOpen(curtain, other) : f.AtClosed(curtain, other));
            }
            const bool arrived = frame == 16;
            EXPECT_EQ(f.AtOpen(curtain, piece), arrived) << piece << " " << frame;
            // The next piece whooshes off in the frame in which this one arrives.
            EXPECT_EQ(f.Whooshes(), piece + 1 + (arrived && piece < 3)) << piece << " " << frame;
        }
    }
    for (const PlayRecord& p : f.Plays()) {
        if (p.ClipName() != "curtain_whoosh") continue;
        EXPECT_FLOAT_EQ(p.pitch, curtain.whooshSound->minPitch);
    }
    // Some frames beyond the end show that no further whoosh follows.
    f.world.Step(10);
    EXPECT_EQ(f.Whooshes(), 4u);
}

TEST(Curtain, CloseBlocksAtOnceAndCallsBackOnceWhenAllHaveArrived) {
    CurtainFixture f;
    Curtain& curtain = f.MakeCurtain();
    // The opening takes one frame to begin and 64 to run, so after 80 it is over and the block is
    // off again.
    f.world.Step(80);
    ASSERT_TRUE(f.AtOpen(curtain, 3));
    EXPECT_FALSE(f.block->ActiveSelf());
    int calls = 0;
    curtain.Close(1, [&] { ++calls; });
    EXPECT_FALSE(curtain.Opened());
    EXPECT_TRUE(f.block->ActiveSelf());
    // One frame short of the end: the last piece is still on its way and the callback must not
    // have run.
    f.world.Step(63);  // asked for between frames: one second is 64 of them
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(f.AtClosed(curtain, 3));
    f.world.Step();
    EXPECT_EQ(calls, 1);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(f.AtClosed(curtain, i));
    // The callback does not repeat, and the block stays on for as long as the curtain is closed.
    f.world.Step(70);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(f.block->ActiveSelf());

    curtain.Open(1, [&] { ++calls; });
    f.world.Step(63);
    EXPECT_TRUE(f.block->ActiveSelf());  // blocks until the opening ends
    f.world.Step();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(f.block->ActiveSelf());
}

TEST(Curtain, RequestsForTheStateAlreadyAskedForAreIgnored) {
    CurtainFixture f;
    Curtain& curtain = f.MakeCurtain();
    int calls = 0;
    // The curtain counts as closed from the start, so this request is dropped and its callback
    // never runs.
    curtain.Close(1, [&] { ++calls; });  // closed at start
    f.world.Step();
    curtain.Open(1, [&] { ++calls; });  // opening already
    f.world.Step(100);
    // Neither callback ran, and the four whooshes below belong to the opening at the start, which
    // went on undisturbed.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(f.Whooshes(), 4u);
}

TEST(Curtain, ZeroTimeJumpsAndCallsBackAtOnce) {
    CurtainFixture f;
    Curtain& curtain = f.MakeCurtain();
    f.world.Step(70);
    int calls = 0;
    // With a time of zero the pieces, the block and the callback are all settled before the call
    // returns, with no frame needed.
    curtain.Close(0, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(f.block->ActiveSelf());
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(f.AtClosed(curtain, i));
    curtain.Open(0, [&] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(f.block->ActiveSelf());
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(f.AtOpen(curtain, i));
    f.world.Step();
    EXPECT_EQ(f.Whooshes(), 4u);  // the start's opening only
}

TEST(Curtain, ShorterChangesWhooshHigher) {
    struct Case {
        float time;
        float pitchValue;
    };
    // The pitch value falls in a straight line from 1 at 0.4 s to 0 at 1 s and is held at both
    // ends: 0.7 s gives (1 - 0.7) / 0.6 = 0.5, while 2 s stays at 0 and 0.1 s at 1.
    for (const Case& c : {Case{2, 0}, Case{1, 0}, Case{0.7f, 0.5f}, Case{0.4f, 1}, Case{0.1f, 1}}) {
        CurtainFixture f;
        // A single piece makes a single whoosh, so the last recorded play is the one to measure.
        Curtain& curtain = f.MakeCurtain(true, 1);
        // The curtain has to be open first, or the Close below would be ignored. A jump makes no
        // sound, so it adds nothing to the count.
        curtain.Open(0, nullptr);
        curtain.Close(c.time, nullptr);
        const Sound& whoosh = *curtain.whooshSound;
        ASSERT_EQ(f.Whooshes(), 1u);
        EXPECT_NEAR(f.Plays().back().pitch, whoosh.minPitch + (whoosh.maxPitch - whoosh.minPitch) * c.pitchValue, 1e-5)
            << c.time;
    }
}

TEST(Curtain, TheColourCarriesIntoTheNextScene) {
    CurtainFixture f;
    Curtain& first = f.MakeCurtain();
    EXPECT_EQ(first.curtainPieces[0]->color, Color::black);
    first.SetColor(Color::white);
    for (const Ref<Image>& piece : first.curtainPieces) EXPECT_EQ(piece->color, Color::white);

    // Replacing the scene takes the old canvas and curtain with it, and the instance reference
    // then reads as empty. From here on, first must not be used.
    f.world.GetEngine().NewEmptyScene("Next");
    EXPECT_FALSE(Curtain::Instance);
    // The new scene needs its own canvas before MakeCurtain can attach anything to it.
    f.MakeCanvas();
    Curtain& next = f.MakeCurtain();
    EXPECT_EQ(Curtain::Instance.Get(), &next);
    for (const Ref<Image>& piece : next.curtainPieces) EXPECT_EQ(piece->color, Color::white);
}

TEST(Curtain, WorksWithoutACastBlock) {
    CurtainFixture f;
    Curtain& curtain = f.MakeCurtain(false);
    f.world.Step(70);
    EXPECT_TRUE(f.AtOpen(curtain, 3));
    int calls = 0;
    curtain.Close(0.5f, [&] { ++calls; });
    // Half a second is 32 frames, so 40 are enough for the change to finish.
    f.world.Step(40);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(f.AtClosed(curtain, 0));
}

}  // namespace
}  // namespace bf::test
