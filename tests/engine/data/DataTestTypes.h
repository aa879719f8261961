#pragma once
// Small component, struct and data-asset types the data tests register, and a fixture that
// points the assets at tests/engine/data/fixtures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/data/ActionList.h"
#include "engine/data/BuildsParts.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"

namespace bf::test {

// Every hook the probes received, as "label.Hook".
std::vector<std::string>& HookLog();

enum class Mood { Calm, Angry, Hungry = 7 };

struct Stats {
    int level = 1;
    float speed = 2;  // metres per second
    Ref<SceneObject> owner;
    static void Describe(TypeBuilder<Stats>& t);
};

struct TestSound {
    float volume = 1;
    std::vector<float> pitches;
    const TestSound* fallback = nullptr;
    int loadedCalls = 0;
    void OnLoaded() { ++loadedCalls; }
    static void Describe(TypeBuilder<TestSound>& t);
};

struct TestItem {
    int price = 0;  // coins
    static void Describe(TypeBuilder<TestItem>& t) { t.Field("price", &TestItem::price); }
};

// A resource with a loader of its own ("@notes/x" -> notes/x.txt).
struct TestNote {
    std::string body;
};
int& NoteLoads();

class TestMarker : public Behaviour {
public:
    int value = 0;
    void Add(int n) { value += n; }
    static void Describe(TypeBuilder<TestMarker>& t);
};

class TestPart : public Behaviour {
public:
    float weight = 1;  // kilograms
    static void Describe(TypeBuilder<TestPart>& t);
};

class TestHead : public TestPart {
public:
    bool helmet = false;
    static void Describe(TypeBuilder<TestHead>& t);
};

class TestWalker : public Behaviour {
public:
    float maxHealth = 10;
    int count = 0;
    std::string label;
    Mood mood = Mood::Calm;
    Vector3 offset{0, 0, 0};
    Quaternion turn{1, 0, 0, 0};
    Color tint = Color::white;
    AnimationCurve falloff;
    Ref<SceneObject> target;
    Ref<TestPart> head;
    Ref<Transform> hips;
    Ref<TestMarker> second;
    std::vector<Ref<TestPart>> parts;
    Stats stats;
    std::vector<Stats> history;
    const TestSound* sound = nullptr;
    const TestNote* note = nullptr;
    const Template* spawn = nullptr;
    ActionList onDeath;

    bool Kinematic() const { return kinematic; }
    void SetKinematic(bool k) {
        kinematic = k;
        ++kinematicSets;
    }
    int kinematicSets = 0;

    void Hit(float damage) { maxHealth -= damage; }
    void Rename(const std::string& n) { label = n; }
    void Count() { ++count; }
    void Follow(Ref<SceneObject> o) { target = o; }
    void Explode() { throw std::runtime_error("boom"); }
    void Die() { onDeath.Invoke(); }

    // What the fields held when OnCreate ran.
    bool targetSetAtCreate = false;
    float healthAtCreate = 0;
    void OnCreate() override {
        targetSetAtCreate = static_cast<bool>(target);
        healthAtCreate = maxHealth;
    }
    static void Describe(TypeBuilder<TestWalker>& t);

private:
    bool kinematic = false;
};

// Builds a node for each path in `bones` as a model instance builds its bones: under
// construction, before the file's "nodes" and references are read.
class TestSkeleton : public Behaviour, public IBuildsParts {
public:
    std::vector<std::string> bones;  // "Hips", "Hips/Spine", ...
    int builds = 0;
    void BuildParts() override;
    static void Describe(TypeBuilder<TestSkeleton>& t) { t.Field("bones", &TestSkeleton::bones); }
};

// What a template's tree held when this one's OnCreate ran: no hook may run before then.
class TestNodeWatcher : public Behaviour {
public:
    Ref<TestPart> head;
    Ref<SceneObject> helmet;
    bool headSetAtCreate = false;
    bool helmetSetAtCreate = false;
    int partsAtCreate = 0;
    void OnCreate() override;
    static void Describe(TypeBuilder<TestNodeWatcher>& t) {
        t.Field("head", &TestNodeWatcher::head).Field("helmet", &TestNodeWatcher::helmet);
    }
};

// A transform of its own kind, as UI rectangles are.
class TestRect : public Transform {
public:
    float width = 100;  // reference pixels
    static void Describe(TypeBuilder<TestRect>& t) { t.Field("width", &TestRect::width); }
};

class Probe : public Behaviour {
public:
    std::string label;
    void OnCreate() override { HookLog().push_back(label + ".OnCreate"); }
    void OnEnable() override { HookLog().push_back(label + ".OnEnable"); }
    void OnDisable() override { HookLog().push_back(label + ".OnDisable"); }
    void OnDestroy() override { HookLog().push_back(label + ".OnDestroy"); }
    static void Describe(TypeBuilder<Probe>& t) { t.Field("label", &Probe::label); }
};

void RegisterTestTypes();
std::filesystem::path FixturesDir();

// Registers the test types, points Assets at the fixtures and loads the game's project settings.
class DataTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace bf::test
