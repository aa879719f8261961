// Every scene and template of the game, loaded with the whole engine and saved again, is the same
// file.
#include <gtest/gtest.h>

#include "TestPaths.h"
#include "World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneDocument.h"
#include "game/GameTypes.h"

namespace bf {
namespace {

// Walks the scenes folder and then the templates tree. Each matching file is read into a
// SceneDocument, built into a new World, and the text it writes is compared with the text it read.
// Since a World is made per file, objects built from one file are not in the scene of the next.
TEST(SceneFiles, EachSceneLoadedAndSavedIsByteIdentical) {
    int scenes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(test::AssetsDir() / "scenes")) {
        const std::string file = entry.path().filename().string();
        if (!file.ends_with(".scene.json")) continue;
        SCOPED_TRACE(file);
        test::World world({.installSystems = true, .registerTypes = &RegisterGameTypes});
        SceneDocument doc;
        std::string error;
        // An unreadable file ends the whole test, while one that merely differs is reported and
        // the loop goes on.
        ASSERT_TRUE(doc.Read(entry.path(), "scenes/" + file, error)) << error;
        EXPECT_EQ(doc.Build(world.GetScene()), 0);
        EXPECT_EQ(doc.Write(), doc.OriginalText());
        ++scenes;
    }
    EXPECT_GE(scenes, 2);
}

TEST(SceneFiles, EachTemplateLoadedAndSavedIsByteIdentical) {
    int templates = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(test::AssetsDir() / "templates")) {
        const std::string file = entry.path().filename().string();
        if (!file.ends_with(".template.json")) continue;
        const std::string shown = std::filesystem::relative(entry.path(), test::AssetsDir()).generic_string();
        SCOPED_TRACE(shown);
        test::World world({.installSystems = true, .registerTypes = &RegisterGameTypes});
        SceneDocument doc;
        std::string error;
        ASSERT_TRUE(doc.Read(entry.path(), shown, error)) << error;
        EXPECT_EQ(doc.Build(world.GetScene()), 0);
        EXPECT_EQ(doc.Write(), doc.OriginalText());
        ++templates;
    }
    // Without this floor a tree with no matching file would pass, as the loop would check nothing.
    EXPECT_GE(templates, 6);
}

}  // namespace
}  // namespace bf
