// The level designer's command as a designer runs it, on a copy of the game's assets: scatter,
// thin and combine a wood, load and draw the result, and fail cleanly on bad input.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "TestPaths.h"
#include "World.h"
#include "engine/data/Assets.h"
#include "engine/data/JsonFile.h"
#include "engine/render/RenderSystem.h"
#include "game/GameTypes.h"
#include "game/scenery/TreeRandomizer.h"

namespace bf {
namespace {

// Runs the scenery command as a child process on throwaway copies of the assets and judges it by
// exit status, printed text and the files it leaves. The fixture makes a copy before each test,
// and the helpers run the tool on it, read its scene back as text or draw it in this process. The
// scene file on disk is the state the steps share: each command works on what the last one wrote,
// so their order matters.
struct ToolRun {
    int status;
    std::string output;
};

class SceneryToolTest : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    // DrawCalls points the process-wide asset root at a copy, so it is set back here for whatever
    // test runs next in this process.
    void TearDown() override {
        Assets::SetRoot(test::AssetsDir());
        Assets::Rescan();
    }

    // A new copy of the assets with the wood as it was before it was dressed.
    void Fresh() {
        // The counter gives each call its own folder (assets1, assets2), so a second call within a
        // test starts clean beside the first.
        assets = dir.Path() / ("assets" + std::to_string(++copies));
        std::filesystem::copy(test::AssetsDir(), assets, std::filesystem::copy_options::recursive);
        // With earlier combined meshes gone, a mesh found later can only come from a run on this
        // copy.
        std::filesystem::remove_all(assets / "models" / "combined");
        scene = assets / "scenes" / "Woods.scene.json";
        std::filesystem::copy_file(std::filesystem::path(BF_SOURCE_DIR) / "tests/e2e/fixtures/Woods.scene.json", scene,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    ToolRun Tool(const std::string& args) {
        // The leading assignment sets BF_ASSETS for this one command. The arguments stay unquoted
        // so that the shell splits them, and error output joins the captured text.
        const std::string line = "BF_ASSETS='" + assets.string() + "' '" BF_TOOL_PATH "' " + args + " 2>&1";
        // A status of -1 means the tool did not start or did not exit normally; no test expects
        // it.
        ToolRun r{-1, {}};
        FILE* p = popen(line.c_str(), "r");
        if (!p) return r;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.output.append(buffer, n);
        // pclose gives a wait status, not the exit code, so it has to be unpacked. The pipe is
        // read to its end first, or a tool with much to print could block.
        const int status = pclose(p);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }

    std::string Text() { return ReadTextFile(scene).value_or(""); }

    static size_t Trees(const std::string& text) {
        std::string error;
        auto doc = ParseJson(text, "Woods", error);
        if (!doc) return 0;
        // Only top-level objects are searched. Two of Forest's children are not counted as trees,
        // so 26 children give 24; it must have at least two, as the result is unsigned.
        for (const auto& o : (*doc)["objects"])
            if (o.value("name", "") == "Forest") return o.value("children", nlohmann::json::array()).size() - 2;
        return 0;
    }

    // Loads the copy's scene off-screen, draws a few frames and reads the draw calls.
    int DrawCalls(const char* picture = nullptr) {
        // Must come before the World is made, because its options already load Woods.
        Assets::SetRoot(assets);
        Assets::Rescan();
        test::World world({.installSystems = true,
                           .mode = RunMode::Offscreen,
                           .registerTypes = &RegisterGameTypes,
                           .loadScene = "Woods"});
        // -1 tells the caller that there is no off-screen context and so no count to compare.
        if (!world.SystemsReady()) return -1;
        world.Step(3);
        EXPECT_EQ(world.Log().Errors(), std::vector<std::string>{});
        RenderSystem* render = world.GetEngine().GetSystem<RenderSystem>();
        if (picture) {
            const char* out = std::getenv("BF_SCREENSHOT_DIR");
            EXPECT_TRUE(render->CaptureScreenshot(((out ? std::filesystem::path(out) : world.DataDir()) / picture).string()));
        }
        return render->Stats().drawCalls;
    }

    test::TempDir dir;
    int copies = 0;
    // Both name the newest copy; a path built from them before Fresh still points into the older
    // one.
    std::filesystem::path assets, scene;
};

TEST_F(SceneryToolTest, ScattersThinsAndCombinesRepeatablyAndTheResultDraws) {
    ToolRun spawn = Tool("spawn-trees Woods Forest --seed 5");
    ASSERT_EQ(spawn.status, 0) << spawn.output;
    const size_t placed = Trees(Text());
    ASSERT_GT(placed, 20u) << spawn.output;

    ToolRun reduce = Tool("reduce-trees Woods Forest --seed 5");
    ASSERT_EQ(reduce.status, 0) << reduce.output;
    // A quarter goes, rounded down: of 30 trees 7 are removed and 23 stay.
    EXPECT_EQ(Trees(Text()), placed - placed / 4) << reduce.output;
    const int before = DrawCalls("woods_before_combine.png");

    ToolRun combine = Tool("combine Woods Forest");
    ASSERT_EQ(combine.status, 0) << combine.output;
    const std::filesystem::path mesh = assets / "models" / "combined" / "woods_forest.gltf";
    ASSERT_TRUE(std::filesystem::exists(mesh));
    const int after = DrawCalls("woods_combined.png");
    if (before >= 0) {
        std::printf("draw calls of the dressed wood: %d before combining, %d after\n", before, after);
        EXPECT_LT(after, before);
    }
    // Kept in memory before Fresh moves the paths on to another copy.
    const std::string dressed = Text();
    const std::string meshBytes = *ReadTextFile(mesh);

    // The same commands with the same seed on a fresh copy give the same files.
    Fresh();
    for (const char* args : {"spawn-trees Woods Forest --seed 5", "reduce-trees Woods Forest --seed 5", "combine Woods Forest"})
        ASSERT_EQ(Tool(args).status, 0) << args;
    EXPECT_EQ(Text(), dressed);
    EXPECT_EQ(*ReadTextFile(assets / "models" / "combined" / "woods_forest.gltf"), meshBytes);
}

TEST_F(SceneryToolTest, ADryRunShowsTheChangeAndWritesNothing) {
    const std::string original = Text();
    ToolRun r = Tool("spawn-trees Woods Forest --seed 2 --dry-run");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("placed"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\n+"), std::string::npos) << r.output;
    EXPECT_EQ(Text(), original);
}

TEST_F(SceneryToolTest, CollectMovesObjectsUnderTheCollectorAndKeepsTheRestOfTheText) {
    std::string text = Text();
    const std::string ground = R"("components": [{"type": "BoxCollider", "center": [-20, -0.5, 0], "size": [60, 1, 60]}],)";
    // Stops here if the fixture's wording has changed, since replacing at a position that was not
    // found would throw.
    ASSERT_NE(text.find(ground), std::string::npos);
    text.replace(text.find(ground), ground.size(),
                 R"("components": [{"type": "BoxCollider", "center": [-20, -0.5, 0], "size": [60, 1, 60]},)"
                 R"( {"type": "ChildCollector", "startsWith": "Ru"}],)");
    {
        // The inner block closes the file before the tool starts, so the tool reads the complete
        // text.
        std::FILE* f = std::fopen(scene.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    ToolRun r = Tool("collect Woods Ground");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("moved 1 objects under 'Ground': Ruin"), std::string::npos) << r.output;
    std::string error;
    auto doc = ParseJson(Text(), "Woods", error);
    ASSERT_TRUE(doc) << error;
    const nlohmann::json& objects = (*doc)["objects"];
    EXPECT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[2]["children"].back()["name"], "Ruin");
    // The untouched camera and forest keep their text.
    const std::string after = Text();
    for (const char* kept : {R"("name": "Main Camera", "tag": "MainCamera",)", R"("name": "Forest", "layer": "Decoration",)"})
        EXPECT_NE(after.find(kept), std::string::npos) << kept;
    // A second run finds Ruin already under Ground and has nothing left to move.
    EXPECT_EQ(Tool("collect Woods Ground").output.find("no change") != std::string::npos, true);
}

TEST_F(SceneryToolTest, AFailedRunSaysWhyAndLeavesTheFileAsItWas) {
    const std::string original = Text();
    std::string zeroSpacing = original;
    // The pattern is 30 characters long and the new text is padded with two spaces to match, so
    // nothing after it shifts.
    zeroSpacing.replace(zeroSpacing.find("\"minDistanceBetweenTrees\": 3.2"), 30, "\"minDistanceBetweenTrees\": 0  ");
    std::string broken = original;
    // A brace where a key is expected makes the JSON unparsable.
    broken.insert(broken.find("\"objects\""), "{");
    struct Case {
        const char* args;
        std::string content;  // the scene as it is before the run
        // In the table, 2 goes with a mistyped option or command, and 1 with a well-formed command
        // that can't be carried out.
        int status;
        const char* says;
    } cases[] = {
        {"spawn-trees Woods Nowhere", original, 1, "no object 'Nowhere'"},
        {"spawn-trees Woods Sun", original, 1, "has no TreeSpawner"},
        {"spawn-trees Woods Forest --sed 3", original, 2, "sed"},
        {"plant Woods Forest", original, 2, "unknown command"},
        {"spawn-trees Nowhere Forest", original, 1, "no scene named"},
        {"spawn-trees Woods Forest", zeroSpacing, 1, "must be above 0"},
        {"spawn-trees Woods Forest", broken, 1, "Woods.scene.json:"},
        {"combine Woods Forest --material @materials/none", original, 1, "material"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        {
            // Each case writes its own starting scene, so none depends on the one before.
            std::FILE* f = std::fopen(scene.c_str(), "wb");
            std::fwrite(c.content.data(), 1, c.content.size(), f);
            std::fclose(f);
        }
        ToolRun r = Tool(c.args);
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        // Compared with the case's own content, as two cases start from an edited scene.
        EXPECT_EQ(Text(), c.content);
        EXPECT_FALSE(std::filesystem::exists(assets / "models" / "combined" / "woods_forest.gltf"));
    }
    // The copy's regular files are counted against all entries of the real folder, so the two
    // agree only while that folder holds nothing but files.
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(assets / "scenes")) files += e.is_regular_file();
    EXPECT_EQ(files, std::size_t(std::distance(std::filesystem::directory_iterator(test::AssetsDir() / "scenes"), {})))
        << "no temporary file is left behind";
}

}  // namespace
}  // namespace bf
