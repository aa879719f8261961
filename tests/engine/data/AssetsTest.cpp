/*
 * Looks assets up by name in the fixtures folder or in temporary roots and checks which object, or
 * which error, comes back. Repeated loads of one asset give the same pointer, whatever form of its
 * name is used. A failed load gives null, or an empty result for text, and a logged reason; most
 * tests capture the log to compare those messages word for word. The roots are global settings, so
 * the fixture and the tests have to put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "DataTestTypes.h"
#include "TestPaths.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"

namespace bf::test {
namespace {

class AssetsTest : public DataTest {};

TEST_F(AssetsTest, DataAssetsLoadOnceAndAreShared) {
    LogCapture log;
    // The bare name, the path below the root and the path with a leading @data/ all mean the same
    // file, so the pointers must be equal.
    TestSound* byName = Assets::Load<TestSound>("thud");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(Assets::Load<TestSound>("@data/sounds/thud"), byName);
    EXPECT_EQ(Assets::Load<TestSound>("sounds/thud"), byName);
    EXPECT_FLOAT_EQ(byName->volume, 0.5f);
    EXPECT_EQ(byName->pitches, (std::vector<float>{1, 1.25f}));
    EXPECT_EQ(byName->loadedCalls, 1);
    // Assets that refer to each other: "boom.sound.json" is named "boom".
    ASSERT_NE(byName->fallback, nullptr);
    EXPECT_EQ(byName->fallback, Assets::Load<TestSound>("boom"));
    // The two sounds refer to each other. Loading has to hand out the object already in progress
    // when it meets "thud" again, or the cycle would never end.
    EXPECT_EQ(byName->fallback->fallback, byName);
    ASSERT_NE(Assets::NameOf(byName), nullptr);
    EXPECT_EQ(*Assets::NameOf(byName->fallback), "boom");
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

TEST_F(AssetsTest, LoadedListsTheAssetsOfOneTypeLoadedSoFar) {
    TestSound* thud = Assets::Load<TestSound>("thud");  // loads "boom" with it
    TestItem* bow = Assets::Load<TestItem>("bow");
    TestNote* hello = Assets::Load<TestNote>("@notes/hello");
    ASSERT_TRUE(thud && bow && hello);
    const std::vector<TestSound*> sounds = Assets::Loaded<TestSound>();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), thud), 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), thud->fallback), 1);
    // The item pointer goes through void* because pointers to two unrelated types cannot be
    // compared directly.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), static_cast<void*>(bow)), 0);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), nullptr), 0);
    const std::vector<TestNote*> notes = Assets::Loaded<TestNote>();
    EXPECT_EQ(std::count(notes.begin(), notes.end(), hello), 1);
    EXPECT_TRUE(Assets::Loaded<Stats>().empty());  // no loader, nothing loaded
}

TEST_F(AssetsTest, WrongOrMissingAssetsAreNullWithAReason) {
    LogCapture log;
    // The name exists but belongs to another type. The result is null, never a pointer cast to the
    // wrong type.
    EXPECT_EQ(Assets::Load<TestSound>("bow"), nullptr);
    EXPECT_EQ(Assets::Load<TestSound>("nothing"), nullptr);
    EXPECT_EQ(Assets::Load<TestNote>("@notes/missing"), nullptr);
    EXPECT_EQ(Assets::Load<Stats>("thud"), nullptr);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "'bow' is a TestItem, not a TestSound",
                                "no TestSound asset 'nothing'",
                                "no TestNote asset '@notes/missing'",
                                "assets of type Stats cannot be loaded (no loader is registered)",
                            }));
    // The earlier request for the wrong type must not spoil the asset: under its real type it
    // still loads.
    ASSERT_NE(Assets::Load<TestItem>("bow"), nullptr);
    EXPECT_EQ(Assets::Load<TestItem>("bow")->price, 250);
}

TEST_F(AssetsTest, RegisteredLoadersRunOncePerFileInEitherRoot) {
    TempDir generated;
    std::filesystem::create_directories(generated.Path() / "notes");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // loader reads it.
    std::ofstream(generated.Path() / "notes/made.txt") << "generated";
    const std::filesystem::path previous = Assets::GeneratedRoot();
    Assets::SetGeneratedRoot(generated.Path());
    // The counter is never reset and other tests load notes too, so only the difference counts.
    const int before = NoteLoads();
    TestNote* hello = Assets::Load<TestNote>("@notes/hello");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(Assets::Load<TestNote>("hello"), hello);
    EXPECT_EQ(Assets::Load<TestNote>("notes/hello.txt"), hello);
    // Three spellings of the name led to one run of the loader.
    EXPECT_EQ(NoteLoads(), before + 1);
    TestNote* made = Assets::Load<TestNote>("made");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->body, "generated");
    Assets::SetGeneratedRoot(previous);
}

TEST_F(AssetsTest, TextAssetsByNameOrPath) {
    LogCapture log;
    auto english = Assets::LoadText("english");
    ASSERT_TRUE(english);
    EXPECT_NE(english->find("<entry name=\"play\">Play</entry>"), std::string::npos);
    // A path with folder and extension finds the same text as the bare name.
    EXPECT_EQ(Assets::LoadText("lang/english.xml"), english);
    EXPECT_FALSE(Assets::LoadText("klingon"));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"no text asset 'klingon'"});
}

TEST_F(AssetsTest, NamesNeverLeaveTheRoots) {
    TempDir outside;
    // The content is a well-formed TestSound, so a null result below comes from the lookup and not
    // from a parse error.
    std::ofstream(outside.Path() / "secret.json") << R"({"type": "TestSound", "volume": 9})";
    TempDir root;
    std::filesystem::create_directories(root.Path() / "data");
    // The link itself lies inside the data folder, but its target does not. Checking the text of
    // the name alone would not catch that.
    std::filesystem::create_symlink(outside.Path() / "secret.json", root.Path() / "data/evil.json");
    // TearDown sets the root back to the normal assets folder, so later tests do not see this
    // temporary one.
    Assets::SetRoot(root.Path());
    LogCapture log;
    // The names fail in two ways. Those with "..", a leading slash, a backslash or an empty or "."
    // part are refused by their spelling. "evil" and "data/evil" are spelled correctly, but the
    // link leads outside, so they are reported as not found.
    for (const char* name : {"@../../etc/passwd", "data/../../secret", "/etc/passwd", "evil", "data/evil",
                             "data\\evil", "data//evil", "./data/evil"})
        EXPECT_EQ(Assets::Load<TestSound>(name), nullptr) << name;
    EXPECT_FALSE(Assets::LoadText("../../etc/passwd"));
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "'@../../etc/passwd' is not a valid asset name: it leaves the assets folder",
                                "'data/../../secret' is not a valid asset name: it leaves the assets folder",
                                "'/etc/passwd' is not a valid asset name: absolute paths are not allowed",
                                "no TestSound asset 'evil'",
                                "no TestSound asset 'data/evil'",
                                "'data\\evil' is not a valid asset name: it has a backslash or a control character",
                                "'data//evil' is not a valid asset name: it has an empty or '.' part",
                                "'./data/evil' is not a valid asset name: it has an empty or '.' part",
                                "'../../etc/passwd' is not a valid asset name: it leaves the assets folder",
                            }));
}

}  // namespace
}  // namespace bf::test
