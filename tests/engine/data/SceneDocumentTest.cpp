/*
 * Tests the round trip of scene and template files: a document reads the text, builds live objects
 * in a world, and later writes text from the state those objects are in. Unedited files must come
 * back byte for byte, and an edit must leave the text of other objects alone. The order is Read or
 * Parse, then Build, then edits, then Write or Save. Write takes no scene, so the document itself
 * follows the objects it built.
 */
#include <gtest/gtest.h>

#include "DataTestTypes.h"
#include "TestPaths.h"
#include "World.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/Instantiate.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneDocument.h"

namespace bf::test {
namespace {

class SceneDocumentTest : public DataTest {};

std::filesystem::path FixtureScene(const std::string& name) {
    return Assets::Root() / "scenes" / (name + ".scene.json");
}

TEST_F(SceneDocumentTest, UntouchedScenesSaveToTheSameBytes) {
    for (const char* name : {"Nested", "First", "Second"}) {
        SCOPED_TRACE(name);
        // Each scene gets its own world and document, so objects of one cannot leak into the text
        // of the next.
        World world;
        SceneDocument doc;
        std::string error;
        ASSERT_TRUE(doc.Read(FixtureScene(name), name, error)) << error;
        EXPECT_EQ(doc.Build(world.GetScene()), 0);
        // This compares bytes, not parsed values, so key order, indentation and the spelling of
        // numbers must survive too.
        EXPECT_EQ(doc.Write(), doc.OriginalText());
    }
}

TEST_F(SceneDocumentTest, EditsRewriteOnlyWhatChanged) {
    World world;
    SceneDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Read(FixtureScene("Nested"), "Nested", error)) << error;
    ASSERT_EQ(doc.Build(world.GetScene()), 0);
    Scene& scene = world.GetScene();
    SceneObject* zombie = scene.Find("Zombie A");
    SceneObject* walker = scene.Find("Walker");
    ASSERT_TRUE(zombie && walker);

    // Moved, a template part destroyed, a child removed, a new instance under another parent.
    zombie->GetTransform().SetLocalPosition({5, 0, 2.5f});
    // No frame is stepped in this test, so the objects have to be gone at once for Write to
    // notice.
    DestroyNow(zombie->GetTransform().Find("Hat")->Owner());
    // Only the component goes; the Head object itself stays.
    DestroyNow(zombie->GetTransform().Find("Head")->Owner().GetComponent<TestMarker>());
    SceneObject* added = Instantiate(*Assets::Load<Template>("@templates/zombie"), scene, &walker->GetTransform());
    ASSERT_NE(added, nullptr);
    added->GetTransform().SetLocalRotation(Euler(0, 90, 0));
    // Build did not make this object, so the document has to be told of it and of the template it
    // came from. That reference is what gets written, not the parts of the instance.
    doc.AddInstance(*added, "@templates/zombie");
    DestroyNow(added->GetTransform().Find("Head")->Owner());  // its template's part: not written anyway

    const std::string text = doc.Write();
    std::string parseError;
    auto written = ParseJson(text, "written", parseError);
    ASSERT_TRUE(written) << parseError << "\n" << text;
    const nlohmann::json& objects = (*written)["objects"];
    // Still three: the new instance is nested under Walker and is not a top-level entry.
    ASSERT_EQ(objects.size(), 3u);
    // Only the position was edited, but an instance's transform is written whole, with rotation as
    // Euler angles in degrees.
    EXPECT_EQ(objects[2]["transform"], nlohmann::json::parse(R"({"position": [5, 0, 2.5], "rotation": [0, 0, 0], "scale": [1, 1, 1]})"));
    // Hat was the only extra child, so the key disappears instead of staying as an empty list.
    EXPECT_FALSE(objects[2].contains("children"));
    EXPECT_EQ(objects[1]["children"], nlohmann::json::parse(R"([{"template": "@templates/zombie",
        "transform": {"position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]}}])"));
    // The untouched player keeps its exact text, indentation included.
    const std::string& original = doc.OriginalText();
    // Cuts the player's entry out of the original text. The end is the first closing brace
    // indented by exactly four spaces, which passes over the deeper braces of nested objects. The
    // fixture must therefore keep its two-space indentation, have the name as first key, and have
    // another object after the player.
    const size_t begin = original.find("    {\n      \"name\": \"Player\"");
    const size_t end = original.find("\n    },", begin);
    ASSERT_NE(begin, std::string::npos);
    EXPECT_NE(text.find(original.substr(begin, end - begin)), std::string::npos) << text;

    // The written scene loads back to what was edited.
    World again;
    SceneDocument reread;
    ASSERT_TRUE(reread.Parse(text, "written", error)) << error;
    EXPECT_EQ(reread.Build(again.GetScene()), 0);
    SceneObject* z = again.GetScene().Find("Zombie A");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->GetTransform().LocalPosition(), Vector3(5, 0, 2.5f));
    EXPECT_EQ(z->GetTransform().Find("Hat"), nullptr);
    // The added instance is Walker's only child.
    EXPECT_EQ(again.GetScene().Find("Walker")->GetTransform().Children().size(), 1u);
    // Writing again without edits must change nothing, also for text that the document produced
    // itself.
    EXPECT_EQ(reread.Write(), text);
}

TEST_F(SceneDocumentTest, ATemplateIsWrittenBackToo) {
    World world;
    SceneDocument doc;
    std::string error;
    const auto file = Assets::Root() / "templates" / "zombie.template.json";
    ASSERT_TRUE(doc.Read(file, "templates/zombie.template.json", error)) << error;
    ASSERT_EQ(doc.Build(world.GetScene()), 0);
    EXPECT_EQ(doc.Write(), doc.OriginalText());

    // A template file describes one object, which becomes the only root in this new world.
    SceneObject* root = world.GetScene().RootObjects()[0];
    Transform* head = root->GetTransform().Find("Head");
    ASSERT_NE(head, nullptr);
    // Jaw is the only child of Head in the file, so removing it must drop the children key checked
    // below.
    DestroyNow(head->Find("Jaw")->Owner());
    head->SetLocalPosition({0, 1.7f, 0});
    std::string parseError;
    auto written = ParseJson(doc.Write(), "written", parseError);
    ASSERT_TRUE(written) << parseError;
    EXPECT_EQ((*written)["name"], "Zombie");
    // Here only the position is written, unlike the full transform of the edited instance in the
    // scene test.
    EXPECT_EQ((*written)["children"][0]["transform"], nlohmann::json::parse(R"({"position": [0, 1.7, 0]})"));
    EXPECT_FALSE((*written)["children"][0].contains("children"));
    // The root's components were not edited and must equal those in the file on disk, which Write
    // does not touch.
    EXPECT_EQ((*written)["components"], nlohmann::json::parse(*ReadTextFile(file))["components"]);
}

TEST_F(SceneDocumentTest, SaveReplacesTheFileAndAFailedSaveLeavesIt) {
    TempDir dir;
    const std::filesystem::path file = dir.Path() / "Copy.scene.json";
    // Save overwrites its target, so the test works on a copy and leaves the fixture alone.
    std::filesystem::copy_file(FixtureScene("First"), file);
    World world;
    SceneDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Read(file, "Copy", error)) << error;
    doc.Build(world.GetScene());
    world.GetScene().RootObjects()[0]->SetName("Renamed");
    ASSERT_TRUE(doc.Save(file, error)) << error;
    EXPECT_EQ(*ReadTextFile(file), doc.Write());
    EXPECT_NE(doc.Write().find("\"Renamed\""), std::string::npos);
    // The folder must hold just the saved scene, so Save may not leave a temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    const std::string before = *ReadTextFile(file);
    // The parent folder does not exist. Save has to fail and not create it, and the earlier file
    // must stay as it was.
    EXPECT_FALSE(doc.Save(dir.Path() / "missing" / "Copy.scene.json", error));
    EXPECT_EQ(*ReadTextFile(file), before);
}

TEST_F(SceneDocumentTest, AMalformedFileIsAnErrorWithItsPlace) {
    SceneDocument doc;
    std::string error;
    EXPECT_FALSE(doc.Parse("{\n  \"objects\": [\n    {\"name\": }\n  ]\n}\n", "Bad", error));
    // The value is missing on the third line. The column is left open, so only the name and line
    // are fixed.
    EXPECT_EQ(error.rfind("Bad:3:", 0), 0u) << error;
}

}  // namespace
}  // namespace bf::test
