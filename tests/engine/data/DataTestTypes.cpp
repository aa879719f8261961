/*
 * Describes the test components, structs and assets to the type registry and provides the fixture
 * that the data tests run in. SetUp registers the types, points the asset root at the fixtures and
 * loads the project settings; TearDown puts the asset root back. The field and method names given
 * here are the keys that test scenes and assets use, so renaming one means changing the JSON as
 * well. The hook log and the note counter are shared by all tests in the process.
 */
#include "DataTestTypes.h"

#include "TestPaths.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/JsonFile.h"
#include "engine/data/ProjectSettings.h"

namespace bf::test {

// The list is created on first use and handed out by reference, so hooks and tests work on the
// same one. SetUp empties it before each test.
std::vector<std::string>& HookLog() {
    static std::vector<std::string> log;
    return log;
}

int& NoteLoads() {
    static int loads = 0;
    return loads;
}

void Stats::Describe(TypeBuilder<Stats>& t) {
    t.Field("level", &Stats::level).Field("speed", &Stats::speed).Field("owner", &Stats::owner);
}

void TestSound::Describe(TypeBuilder<TestSound>& t) {
    t.Field("volume", &TestSound::volume).Field("pitches", &TestSound::pitches).Field("fallback", &TestSound::fallback);
}

void TestMarker::Describe(TypeBuilder<TestMarker>& t) { t.Field("value", &TestMarker::value).Method("Add", &TestMarker::Add); }

void TestPart::Describe(TypeBuilder<TestPart>& t) { t.Field("weight", &TestPart::weight); }

void TestHead::Describe(TypeBuilder<TestHead>& t) { t.Field("helmet", &TestHead::helmet); }

// Binds each JSON key to a member. "kinematic" goes through a getter and a setter instead, so
// loading it runs SetKinematic.
void TestWalker::Describe(TypeBuilder<TestWalker>& t) {
    t.Field("maxHealth", &TestWalker::maxHealth)
        .Field("count", &TestWalker::count)
        .Field("label", &TestWalker::label)
        .Field("mood", &TestWalker::mood)
        .Field("offset", &TestWalker::offset)
        .Field("turn", &TestWalker::turn)
        .Field("tint", &TestWalker::tint)
        .Field("falloff", &TestWalker::falloff)
        .Field("target", &TestWalker::target)
        .Field("head", &TestWalker::head)
        .Field("hips", &TestWalker::hips)
        .Field("second", &TestWalker::second)
        .Field("parts", &TestWalker::parts)
        .Field("stats", &TestWalker::stats)
        .Field("history", &TestWalker::history)
        .Field("sound", &TestWalker::sound)
        .Field("note", &TestWalker::note)
        .Field("spawn", &TestWalker::spawn)
        .Field("onDeath", &TestWalker::onDeath)
        .Property("kinematic", &TestWalker::Kinematic, &TestWalker::SetKinematic)
        .Method("Hit", &TestWalker::Hit)
        .Method("Rename", &TestWalker::Rename)
        .Method("Count", &TestWalker::Count)
        .Method("Follow", &TestWalker::Follow)
        .Method("Explode", &TestWalker::Explode)
        .Method("Die", &TestWalker::Die);
}

// Creates one object per entry of bones, under the parent that the path names. For "hips/spine"
// the last slash is at 4: the parent is found as "hips" and the new object is called "spine".
// Parents have to come before their children in the list, because an entry whose parent is not
// found is skipped without a message.
void TestSkeleton::BuildParts() {
    ++builds;
    for (const std::string& path : bones) {
        const size_t slash = path.rfind('/');
        Transform* parent = &GetTransform();
        if (slash != std::string::npos) parent = GetTransform().Find(std::string_view(path).substr(0, slash));
        // Without a slash, npos + 1 wraps round to 0, so substr returns the whole path as the name
        // and the object goes directly under this one.
        if (parent) Owner().GetScene().BeginConstruction(path.substr(slash + 1), parent);
    }
}

// Notes which references are already set and how many parts can be found at the moment of
// creation. Tests can then check what the builder has finished before OnCreate runs.
void TestNodeWatcher::OnCreate() {
    headSetAtCreate = static_cast<bool>(head);
    helmetSetAtCreate = static_cast<bool>(helmet);
    std::vector<TestPart*> parts;
    Owner().FindAllInChildren(parts, true);
    partsAtCreate = static_cast<int>(parts.size());
}

// SetUp calls this before each test, so the registry receives the same registrations again and
// again within one process.
void RegisterTestTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    r.Enum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}, {"Hungry", Mood::Hungry}});
    r.Struct<Stats>("Stats");
    r.DataAsset<TestSound>("TestSound");
    r.DataAsset<TestItem>("TestItem");
    r.Component<TestMarker>("TestMarker");
    r.Component<TestPart>("TestPart");
    // The second type names the base, so a TestHead can also be found where a TestPart is wanted.
    r.Component<TestHead, TestPart>("TestHead");
    r.Component<TestWalker>("TestWalker");
    r.Component<Probe>("Probe");
    r.Component<TestSkeleton>("TestSkeleton");
    r.Component<TestNodeWatcher>("TestNodeWatcher");
    r.Component<TestRect, Transform>("TestRect");
    Assets::RegisterLoader<TestNote>(AssetKind{"notes", {".txt"}}, [](const AssetFile& f) -> std::unique_ptr<TestNote> {
        // Counted before the file is read, so an attempt that fails counts as well.
        ++NoteLoads();
        auto text = ReadTextFile(f.path);
        if (!text) return nullptr;
        return std::make_unique<TestNote>(TestNote{*text});
    });
}

std::filesystem::path FixturesDir() { return std::filesystem::path(BF_SOURCE_DIR) / "tests/engine/data/fixtures"; }

void DataTest::SetUp() {
    RegisterTestTypes();
    Assets::SetRoot(FixturesDir());
    // The settings come from the real assets folder, not from the fixtures that the root now
    // points to.
    ProjectSettings::Load(AssetsDir() / "project.json");
    HookLog().clear();
}

void DataTest::TearDown() { Assets::SetRoot(AssetsDir()); }

}  // namespace bf::test
