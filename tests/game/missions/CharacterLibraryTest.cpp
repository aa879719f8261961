/*
 * Exercises the character podium: the skull balance, buying, switching, placement, and the
 * handover of the chosen character to a mission. Podium first creates quests with stored
 * difficulties and the priced agents; MakeLibrary then builds the library around them, joins a
 * wallet to it and runs one frame. Settings a test wants the library to find must therefore be
 * stored between those two steps. The tests drive the library by its own methods and read the
 * result from the balance, the label, the buttons and the body materials.
 */
#include "game/missions/CharacterLibrary.h"

#include <gtest/gtest.h>

#include <cmath>

#include "QuestWorld.h"
#include "engine/data/Assets.h"
#include "engine/data/Template.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/core/Sound.h"
#include "game/missions/CharacterLibraryAgent.h"
#include "game/missions/PlayerSpawner.h"
#include "game/missions/Wallet.h"

namespace bf::test {
namespace {

// A podium of characters priced as given, quests at the given difficulties on its map.
struct Podium : QuestWorld {
    // Quest i gets its difficulty stored under its own key before its marker is made. Characters
    // follow in the order of costs, and that order is the index the library selects by.
    Podium(std::vector<int> costs, std::vector<int> difficulties) {
        for (size_t i = 0; i < difficulties.size(); ++i) {
            Quest& q = MakeQuest("q" + std::to_string(i));
            SettingsStore::SetInt(q.DifficultyKey(), difficulties[i]);
            MakeMarker(q, 1, static_cast<float>(i) * 3);
        }
        for (size_t i = 0; i < costs.size(); ++i) {
            Scene& scene = world.GetScene();
            SceneObject& o = scene.BeginConstruction("Character" + std::to_string(i));
            scene.CreateObject("Body", &o.GetTransform()).AddComponent<SkinnedMeshRenderer>().material = ownMaterial;
            auto& agent = o.AddComponent<CharacterLibraryAgent>();
            // Names repeat from the fifth character on, so a test that tells characters apart by
            // name can use at most four.
            agent.nameInLangFile = names[i % 4];
            agent.cost = costs[i];
            agent.chest = &scene.CreateObject("Chest", &o.GetTransform()).GetTransform();
            // Ends the construction after name, price and chest are set, so whatever it starts
            // finds a complete agent.
            scene.EndConstruction(o);
            agents.push_back(&agent);
        }
    }

    // Builds the library with its buttons, label and sound, then the wallet, which needs the
    // finished library pointer. The purchase test expects just {5} in changes, so the starting
    // balance must not turn up there. The closing Step lets label, wallet and materials settle
    // before a test reads them. Call it once per Podium, as it overwrites the stored pointers.
    CharacterLibrary& MakeLibrary() {
        Scene& scene = world.GetScene();
        toMap = &world.Create("ToMap");
        buy = &world.Create("Buy");
        SceneObject& label = world.Create("Name");
        lockText = &label.AddComponent<Text>();
        SceneObject& o = scene.BeginConstruction("Podium");
        library = &o.AddComponent<CharacterLibrary>();
        for (CharacterLibraryAgent* a : agents) library->characters.emplace_back(a);
        library->lockMaterial = lockMaterial;
        library->toMapButton.Reset(toMap);
        library->buyButton.Reset(buy);
        library->lockText = lockText;
        library->whooshSound = Assets::Load<Sound>("button_sound");
        library->whooshValue = 0.1f;
        scene.EndConstruction(o);
        SceneObject& w = world.Create("Wallet");
        auto& wallet = w.AddComponent<Wallet>();
        walletText = &w.AddComponent<Text>();
        wallet.text = walletText;
        wallet.characterLibrary = library;
        library->SkullValueChanged.Subscribe(&o, [this](int v) { changes.push_back(v); });
        world.Step();
        return *library;
    }

    // The tests compare material addresses: ownMaterial means the character is shown as owned,
    // lockMaterial as locked. The body made in the constructor guarantees that front has an
    // element.
    const Material* BodyMaterial(int i) const {
        return agents[static_cast<size_t>(i)]->FindAllInChildren<SkinnedMeshRenderer>(true).front()->material.get();
    }

    static constexpr const char* names[4] = {"archer", "huntress", "nomad", "warden"};
    std::shared_ptr<Material> ownMaterial = Material::Create({0.6f, 0.4f, 0.3f, 1});
    std::vector<CharacterLibraryAgent*> agents;
    CharacterLibrary* library = nullptr;
    SceneObject *toMap = nullptr, *buy = nullptr;
    Text* lockText = nullptr;
    Text* walletText = nullptr;
    std::vector<int> changes;
};

// The first character counts as owned without a purchase, yet its price is still taken off: no
// quests bring 0 skulls, minus 3 gives -3. The balance is not held at 0, and the wallet shows the
// minus sign.
TEST(CharacterLibrary, ANewPlayerOwnsTheFirstCharacterAndPaysItsPrice) {
    Podium f({3, 10, 10, 10}, {});
    CharacterLibrary& lib = f.MakeLibrary();
    EXPECT_EQ(lib.selectedCharacter, 0);
    EXPECT_TRUE(f.toMap->ActiveSelf());
    EXPECT_FALSE(f.buy->ActiveSelf());
    EXPECT_EQ(f.lockText->text, "Archer");
    EXPECT_EQ(lib.SkullValue, -3);
    EXPECT_EQ(f.walletText->text, "-3");
    EXPECT_EQ(f.BodyMaterial(0), f.ownMaterial.get());
    EXPECT_EQ(f.BodyMaterial(1), f.lockMaterial.get());
}

// Difficulty 15 brings only 13 skulls, and the first character costs nothing, so the balance
// starts at 15. A price of 20 is refused without any change. The price of 10 leaves 5 and raises
// the change signal once.
TEST(CharacterLibrary, SkullsFromQuestsBuyACharacterAndTheWalletFollows) {
    Podium f({0, 10, 20, 5}, {2, 0, 15});
    CharacterLibrary& lib = f.MakeLibrary();
    EXPECT_EQ(lib.SkullValue, 15);  // 2 + 0 + 13
    EXPECT_EQ(f.walletText->text, "15");

    lib.NextCharacter();
    lib.NextCharacter();  // costs 20: too dear
    // The buy button stays visible for a character that is too dear; IsValid is what tells whether
    // the purchase can go through.
    EXPECT_FALSE(lib.IsValid());
    EXPECT_EQ(f.lockText->text, "Nomad\nPrice: 20 skulls");
    EXPECT_TRUE(f.buy->ActiveSelf());
    lib.BuySelected();
    EXPECT_EQ(lib.SkullValue, 15);

    lib.PrevCharacter();
    EXPECT_TRUE(lib.IsValid());
    lib.BuySelected();
    EXPECT_EQ(lib.SkullValue, 5);
    EXPECT_EQ(f.changes, std::vector<int>{5});
    EXPECT_EQ(f.walletText->text, "5");
    EXPECT_EQ(f.BodyMaterial(1), f.ownMaterial.get());
    EXPECT_TRUE(f.toMap->ActiveSelf());
    EXPECT_FALSE(f.buy->ActiveSelf());
    EXPECT_EQ(f.lockText->text, "Huntress");
    lib.BuySelected();  // owned: nothing
    EXPECT_EQ(lib.SkullValue, 5);
}

// No frame runs between the calls, so BuySelected itself must compare the balance of 15 with the
// price of 20. Trusting the earlier answer for character 1 would leave the balance at -5.
TEST(CharacterLibrary, TwoTapsInOneFrameNeverBuyWhatTheBalanceCannotCover) {
    Podium f({0, 5, 20, 5}, {2, 0, 15});
    CharacterLibrary& lib = f.MakeLibrary();
    lib.NextCharacter();
    ASSERT_TRUE(lib.IsValid());  // the buy button was unlocked for character 1...
    lib.NextCharacter();         // ...and the next tap of the frame reaches it for character 2
    lib.BuySelected();
    EXPECT_EQ(lib.SkullValue, 15);
    EXPECT_TRUE(f.changes.empty());
}

TEST(CharacterLibrary, SelectionWrapsBothWaysAndStoredOutOfRangeValuesWrapToo) {
    // With four characters, 5 wraps to 1 and -6 to 2, since -6 + 8 = 2. In C++ -6 % 4 is -2, so a
    // plain remainder would not be a valid index.
    for (const auto& [stored, expected] : std::vector<std::pair<int, int>>{{0, 0}, {5, 1}, {-1, 3}, {-6, 2}}) {
        SCOPED_TRACE(stored);
        Podium f({0, 0, 0, 0}, {});
        // Stored before MakeLibrary, because the library takes up its selection while it is being
        // set up.
        SettingsStore::SetInt(CharacterLibrary::SelectedKey, stored);
        CharacterLibrary& lib = f.MakeLibrary();
        EXPECT_EQ(lib.selectedCharacter, expected);
    }
    // Relies on a new Podium not inheriting the stored -6: the selection would then start at 2 and
    // step back to 1, not to 3.
    Podium f({0, 0, 0, 0}, {});
    CharacterLibrary& lib = f.MakeLibrary();
    lib.PrevCharacter();
    EXPECT_EQ(lib.selectedCharacter, 3);
    lib.NextCharacter();
    EXPECT_EQ(lib.selectedCharacter, 0);
}

// A value of 0.1 over 0.5 gives 0.2. With no time at all a plain division would give infinity for
// 0.1 and NaN for 0, so the expected results are 1 and 0.
TEST(CharacterLibrary, TheWhooshOfSwitchesWithNoTimeBetweenIsTheFormulasLimit) {
    EXPECT_EQ(CharacterLibrary::WhooshPitch(0.1f, 0), 1.0f);
    EXPECT_EQ(CharacterLibrary::WhooshPitch(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(CharacterLibrary::WhooshPitch(0.1f, 0.5), 0.2f);
    Podium f({0, 0, 0, 0}, {});
    CharacterLibrary& lib = f.MakeLibrary();
    lib.NextCharacter();
    lib.NextCharacter();  // same frame
    // Two switches in one frame lead to the zero-time case through the real call path.
    EXPECT_FALSE(std::isnan(lib.source->pitch));
}

// The ellipse has half-axes 2 along x and 2 * 0.5 = 1 along z, and its front point is the origin.
// Four characters stand 90 degrees apart, so the neighbours of the selected one are at x = -2 and
// z = 1 or -1. The huge switchSpeed makes the glide arrive within one frame.
TEST(CharacterLibrary, CharactersGlideToTheirPlacesOnTheEllipse) {
    Podium f({0, 0, 0, 0}, {});
    CharacterLibrary& lib = f.MakeLibrary();
    lib.circleRadius = 2;
    lib.circleWidthMul = 0.5f;
    lib.switchSpeed = 1000;
    lib.NextCharacter();
    f.world.Step();
    EXPECT_NEAR(Distance(f.agents[1]->GetTransform().Position(), Vector3(0)), 0, 1e-4f);  // in front
    EXPECT_NEAR(Distance(f.agents[2]->GetTransform().Position(), Vector3(-2, 0, 1)), 0, 1e-4f);
    EXPECT_NEAR(Distance(f.agents[0]->GetTransform().Position(), Vector3(-2, 0, -1)), 0, 1e-4f);
}

// Difficulty 13 pays for the character costing 5. Loading another scene is what writes the
// purchases and the selection; the first character gets no key because it is owned anyway. From
// then on the test reads stored settings and the static name, not the library of the scene it has
// left.
TEST(CharacterLibrary, LeavingStoresTheSelectionAndTheMissionSpawnsThatCharacter) {
    Podium f({0, 5, 5, 5}, {13});
    CharacterLibrary& lib = f.MakeLibrary();
    lib.NextCharacter();
    lib.NextCharacter();
    lib.BuySelected();
    ASSERT_TRUE(f.world.GetEngine().LoadSceneNow("Empty"));
    EXPECT_EQ(SettingsStore::GetInt("character2"), 1);
    EXPECT_EQ(SettingsStore::GetInt("character1"), 0);
    EXPECT_FALSE(SettingsStore::HasKey("character0"));
    EXPECT_EQ(SettingsStore::GetInt("selectedCharacter"), 2);
    EXPECT_EQ(CharacterLibrary::SelectedCharacterName, "nomad");

    const std::vector<const Template*> templates = {
        Assets::Load<Template>("templates/player/characters/archer"),
        Assets::Load<Template>("templates/player/characters/huntress"),
        Assets::Load<Template>("templates/player/characters/nomad"),
        Assets::Load<Template>("templates/player/characters/warden")};
    // Runs one spawner for the given name and returns the name of the character that appeared.
    // Both objects are destroyed at the end, so the next call again finds exactly one agent.
    auto spawn = [&](std::string name) {
        CharacterLibrary::SelectedCharacterName = std::move(name);
        Scene& scene = f.world.GetScene();
        SceneObject& o = scene.BeginConstruction("Spawner");
        o.AddComponent<PlayerSpawner>().playerTemplates = templates;
        scene.EndConstruction(o);
        std::vector<CharacterLibraryAgent*> spawned;
        scene.FindAll<CharacterLibraryAgent>(spawned, true);
        EXPECT_EQ(spawned.size(), 1u);
        // Copied out before DestroyNow, which ends the agent that owns the string.
        std::string got = spawned.empty() ? "" : spawned.back()->nameInLangFile;
        if (!spawned.empty()) {
            EXPECT_EQ(spawned.back()->GetTransform().Position(), Vector3(0));
            scene.DestroyNow(&spawned.back()->Owner());
        }
        scene.DestroyNow(&o);
        return got;
    };
    EXPECT_EQ(spawn("nomad"), "nomad");
    // An empty or unknown name falls back to the archer, the first template in the list.
    EXPECT_EQ(spawn(""), "archer");
    EXPECT_EQ(spawn("nobody"), "archer");
}

}  // namespace
}  // namespace bf::test
