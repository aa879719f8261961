/*
 * Exercises quests, the markers that stand for them on the world map, the panel that shows a
 * tapped marker, and the switch between map and podium. A quest's stored difficulty indexes its
 * reward table, while the player's level against a marker's minimum level decides lit or dark, the
 * trail and the play button's caption. Each test builds its own world, sets the level or store
 * first, then markers and panel, and runs a step before it looks at what they show.
 * QuestView::currentQuest is static and outlives a single view, so the fixture clears it at both
 * ends.
 */
#include "game/missions/Quest.h"

#include <gtest/gtest.h>

#include "QuestWorld.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/render/Light.h"
#include "game/missions/Map.h"

namespace bf::test {
namespace {

using Sub = Item::ItemSubType;

// Segments are children of the way root in the order they were created, so k must stay below the
// count given to MakeMarker, four by default.
Vector3 Scale(const QuestMarker& m, int k) { return m.wayRoot->Child(k)->LocalScale(); }

TEST(Quest, RewardFollowsTheDifficultyAndCompletingStoresIt) {
    QuestWorld f;
    Item& bow = f.MakeItem(Sub::Bow, 0);
    Inventory& inv = f.MakeInventory({&bow});
    Quest& q = f.MakeQuest("farm");
    // The table is the default {10, 7.5, 5}. Nothing is stored for the quest yet, so difficulty 0
    // gives 10.
    q.reward = &bow;
    EXPECT_EQ(QuestView::RewardText(q.RewardAmount()), "+10%");
    // The end screen pays the run at the difficulty it was played at, then completes it.
    inv.AddProgress(q.reward, q.RewardAmount() / 100);
    // Completing moves the stored difficulty from 0 to 1, after which RewardAmount gives 7.5.
    // Called before the payment, it would have paid the next run's smaller reward.
    q.CompleteQuest();
    // Rewards are in percent and progress is a fraction: 10 / 100 = 0.1.
    EXPECT_FLOAT_EQ(inv.GetProgress(&bow), 0.1f);
    EXPECT_EQ(SettingsStore::GetInt("questDifficultyfarm"), 1);
    EXPECT_EQ(QuestView::RewardText(q.RewardAmount()), "+7.5%");
    // Index 6 lies past the three entries, so the last one, 5, stays in force however often the
    // quest is completed.
    SettingsStore::SetInt("questDifficultyfarm", 6);
    EXPECT_EQ(QuestView::RewardText(q.RewardAmount()), "+5%");
    EXPECT_EQ(QuestView::RewardText(12.5f), "+12.5%");
}

TEST(Quest, BadStoredDifficultiesAndAnEmptyTableReadAsZero) {
    QuestWorld f;
    Quest& q = f.MakeQuest("swamp", {});
    SettingsStore::SetInt("questDifficultyswamp", -3);
    EXPECT_EQ(q.GetDifficulty(), 0);
    EXPECT_EQ(q.RewardAmount(), 0.0f);
    // Completion counts on from the clamped 0 and not from the stored -3, so the result is 1 and
    // not -2.
    q.CompleteQuest();
    EXPECT_EQ(q.GetDifficulty(), 1);
}

TEST(Quest, EveryQuestOfTheGameLoadsWithItsTextsInFourLanguages) {
    QuestWorld f;
    const std::vector<std::string> names = {"old_farm", "crossroads", "refugee_road", "graveyard",
                                            "old_mill", "black_marsh", "monastery", "citadel"};
    for (LangAdapter::Language lang : {LangAdapter::Language::English, LangAdapter::Language::Russian,
                                       LangAdapter::Language::Korean, LangAdapter::Language::Spanish}) {
        // The last language stays set when the loop ends; the QuestWorld constructor puts English
        // back for the next test that uses it.
        LangAdapter::SetLanguage(lang);
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            const Quest* q = Assets::Load<Quest>("data/quests/" + name);
            // A fatal check, because the lines below dereference q; the trace above names the
            // quest that failed to load.
            ASSERT_NE(q, nullptr);
            EXPECT_NE(q->reward, nullptr);
            EXPECT_FALSE(q->rewardToDifficultyMap.empty());
            EXPECT_GE(q->minLevel, 1);
            EXPECT_TRUE(LangAdapter::FindEntry("Missions", q->missionName).has_value());
            EXPECT_TRUE(LangAdapter::FindEntry("Missions", q->missionName + "_desc").has_value());
            // The key holds the bare asset name without the folder it was loaded from. Players'
            // saved difficulties hang on this string, so a change to it would reset them.
            EXPECT_EQ(q->DifficultyKey(), "questDifficulty" + name);
        }
    }
}

TEST(QuestMarker, ANewPlayerSeesTheFirstMarkerLitAndTheSecondDark) {
    QuestWorld f;
    f.AtLevel(1);
    Quest& q = f.MakeQuest("a");
    QuestMarker& first = f.MakeMarker(q, 1, 0);
    QuestMarker& second = f.MakeMarker(q, 2, 3);
    QuestView& view = f.MakeView();
    f.world.Step();

    EXPECT_TRUE(first.IsUnlocked());
    EXPECT_TRUE(first.lightCylinder->ActiveSelf());
    // The beam carries a link back to its marker, which lets a hit on the beam be traced to the
    // quest.
    EXPECT_EQ(first.lightCylinder->GetComponent<QuestMarkerLight>()->host.Get(), &first);
    const Color beam = first.lightCylinder->FindAllInChildren<MeshRenderer>(true).front()->GetColor();
    // Halfway from the unlock colour (1, 0.8, 0.2) to white is (1, 0.9, 0.6).
    EXPECT_EQ(beam, Lerp(f.unlockMaterial->color, Color::white, 0.5f));
    EXPECT_EQ(first.renderers[0]->material, f.unlockMaterial);
    EXPECT_EQ(first.spriteRenderers.at(0)->color, f.unlockMaterial->color);
    // At the level just reached, segment k of n is 8 * (n - k) / n wide. With n = 4 that gives 8,
    // 6, 4 and 2, while the length stays 10.
    const float widths[] = {8, 6, 4, 2};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Scale(first, k), Vector3(widths[k], 10, widths[k])) << k;

    EXPECT_FALSE(second.IsUnlocked());
    EXPECT_FALSE(second.lightCylinder->ActiveSelf());
    EXPECT_EQ(second.renderers[0]->material, f.lockMaterial);
    EXPECT_EQ(second.spriteRenderers.at(0)->color, f.lockMaterial->color);
    // A locked marker's trail is scaled to nothing, so it can't be seen although its segments
    // still exist.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Scale(second, k), Vector3(0)) << k;

    // A locked marker may still be shown in the panel. The refusal comes from IsValid, and the
    // caption names the marker's own minimum level.
    view.DisplayQuest(&second);
    EXPECT_FALSE(view.IsValid());
    EXPECT_EQ(f.Caption(), "Reach level 2 to unlock");
    view.DisplayQuest(&first);
    EXPECT_TRUE(view.IsValid());
    EXPECT_EQ(f.Caption(), "Play");
}

// At level 2 the marker for level 1 is already passed and keeps full width throughout, while both
// markers for level 2 are the ones just reached and taper.
TEST(QuestMarker, TrailsThinTowardsTheMarkerJustReachedAndAreFullPastIt) {
    QuestWorld f;
    f.AtLevel(2);
    Quest& q = f.MakeQuest("a");
    QuestMarker& passed = f.MakeMarker(q, 1, 0);
    QuestMarker& reached = f.MakeMarker(q, 2, 3);
    QuestMarker& odd = f.MakeMarker(q, 2, 6, 3);
    f.world.Step();
    const float widths[] = {8, 6, 4, 2};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Scale(passed, k), Vector3(8, 10, 8)) << k;
        EXPECT_EQ(Scale(reached, k), Vector3(widths[k], 10, widths[k])) << k;
    }
    // Three segments instead of four: the last is 8 * (3 - 2) / 3 wide, which shows that the taper
    // depends on the segment count.
    EXPECT_FLOAT_EQ(Scale(odd, 2).x, 8.0f / 3.0f);
}

TEST(QuestView, FillsThePanelAndLocksMarkersPastTheQuestCount) {
    QuestWorld f;
    f.AtLevel(9);
    Item& bow = f.MakeItem(Sub::Bow, 0);
    bow.UnlockImage = std::make_shared<Sprite>();
    Quest& q = f.MakeQuest("crossroads");
    q.missionName = "TestZone";
    q.reward = &bow;
    // Difficulty 2 picks the third table entry, hence the "+5%" below.
    SettingsStore::SetInt("questDifficultycrossroads", 2);
    QuestMarker& later = f.MakeMarker(q, 5);
    QuestView& view = f.MakeView();
    f.world.Step();

    view.DisplayQuest(&later);
    EXPECT_EQ(QuestView::currentQuest, &q);
    EXPECT_EQ(view.currentQuestMarker.Get(), &later);
    // Level 9 meets the marker's minimum of 5, so it is unlocked and lit, yet the panel still
    // refuses to start it. Being unlocked and being playable are separate checks.
    EXPECT_TRUE(later.IsUnlocked());
    EXPECT_TRUE(later.lightCylinder->ActiveSelf());
    EXPECT_FALSE(view.IsValid());
    EXPECT_EQ(f.Caption(), "Coming soon");
    EXPECT_EQ(f.rewardText->text, "+5%");
    EXPECT_EQ(f.missionName->text, "The Crossroads");
    EXPECT_EQ(f.description->text, *LangAdapter::FindEntry("Missions", "TestZone_desc"));
    // MakeView wires no reward image. The bow does have a picture, so this covers filling the
    // panel when there is nowhere to put it.
    EXPECT_EQ(view.rewardImage.Get(), nullptr);
    for (int i = 0; i < 4; ++i)  // completed twice: three lit
        EXPECT_EQ(f.difficulty[static_cast<size_t>(i)]->color, i <= 2 ? QuestWorld::kPanelColor : QuestView::kUnlitMarker);

    // The button takes up its validator's refusal during a frame, so the lock is checked after a
    // step.
    f.world.Step();
    EXPECT_TRUE(f.playButton->Locked());
}

// Adds to QuestWorld a camera, a light, two markers for level 1 at x = 0 and x = 3, and a Map that
// drives them. The podium position equals the camera's starting point, so a tap can be aimed at
// the markers without switching first.
struct MapWorld : QuestWorld {
    MapWorld() {
        AtLevel(1);
        camera = &MakeCamera();
        SceneObject& sun = world.Create("Sun");
        light = &sun.AddComponent<Light>();
        quest = &MakeQuest("farm");
        marker = &MakeMarker(*quest, 1, 0);
        other = &MakeMarker(*quest, 1, 3);
        view = &MakeView();
        mapPos = &world.Create("MapPos").GetTransform();
        mapPos->SetPosition({0, 50, 0});
        // Turned 90 degrees about x and raised to y = 50, far from the podium position, so the
        // camera's two places can't be confused.
        mapPos->SetRotation(Euler(90, 0, 0));
        podiumPos = &world.Create("PodiumPos").GetTransform();
        podiumPos->SetPosition({0, 0, -10});
        mapOnly = &world.Create("MapOnly");
        podiumOnly = &world.Create("PodiumOnly");
        SceneObject& o = world.Create("Map");
        map = &o.AddComponent<Map>();
        map->questView = view;
        map->mapCameraPos = mapPos;
        map->defaultCameraPos = podiumPos;
        map->OnDiscoverMapElements = {Ref<SceneObject>(mapOnly)};
        map->OnCharacterLibraryElements = {Ref<SceneObject>(podiumOnly)};
        map->menuLightColor = {1, 0.9f, 0.8f, 1};
        map->mapLightColor = {0.7f, 0.8f, 1, 1};
        // One step with every field set, so that the tests begin with a map that is already
        // running.
        world.Step();
    }
    Vector2 ScreenOf(Vector3 p) const {
        const Vector3 s = camera->WorldToScreenPoint(p);
        return {s.x, s.y};
    }
    void TapAt(Vector3 p) {
        Tap(world, ScreenOf(p));
    }
    Camera* camera;
    Light* light;
    // Points into the fixture's deque, where adding further quests at the end leaves earlier ones
    // in place.
    Quest* quest;
    QuestMarker *marker, *other;
    QuestView* view;
    Transform *mapPos, *podiumPos;
    SceneObject *mapOnly, *podiumOnly;
    Map* map;
};

TEST(Map, TapsOnAMarkerOrItsBeamOpenThePanelAndAreIgnoredWhileItIsOpen) {
    MapWorld f;
    f.TapAt({0, 0, 0});
    EXPECT_TRUE(f.view->Showing());
    EXPECT_EQ(f.view->currentQuestMarker.Get(), f.marker);

    f.TapAt({3, 0, 0});  // the panel is open: not picked
    EXPECT_EQ(f.view->currentQuestMarker.Get(), f.marker);

    f.map->CloseQuestDescription();
    EXPECT_FALSE(f.view->Showing());
    // The beam's box is centred at y = 3 and is 4 high, so it spans y 1 to 5 and a tap at y = 4
    // lands in it.
    f.TapAt({3, 4, 0});  // the other marker's beam
    EXPECT_TRUE(f.view->Showing());
    EXPECT_EQ(f.view->currentQuestMarker.Get(), f.other);

    f.view->Hide();
    f.TapAt({-5, -3, 0});  // nothing there
    EXPECT_FALSE(f.view->Showing());
}

TEST(Map, SwitchingTwiceReturnsToThePodium) {
    MapWorld f;
    f.map->SwitchMap();  // without a curtain the switch is immediate
    EXPECT_TRUE(f.map->discoverMapNow);
    EXPECT_TRUE(f.camera->orthographic);
    EXPECT_EQ(f.camera->GetTransform().Position(), f.mapPos->Position());
    EXPECT_EQ(f.light->color, f.map->mapLightColor);
    EXPECT_TRUE(f.mapOnly->ActiveSelf());
    EXPECT_FALSE(f.podiumOnly->ActiveSelf());

    // The same call goes both ways, so each thing the first switch changed is checked to have gone
    // back: camera place and projection, light colour and both element lists.
    f.map->SwitchMap();
    EXPECT_FALSE(f.map->discoverMapNow);
    EXPECT_FALSE(f.camera->orthographic);
    EXPECT_EQ(f.camera->GetTransform().Position(), f.podiumPos->Position());
    EXPECT_EQ(f.light->color, f.map->menuLightColor);
    EXPECT_FALSE(f.mapOnly->ActiveSelf());
    EXPECT_TRUE(f.podiumOnly->ActiveSelf());
}

}  // namespace
}  // namespace bf::test
