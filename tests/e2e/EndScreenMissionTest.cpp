// The kill mission played headless to its end screen, won by the scripted player and lost
// standing still: the statistics of the run, the buttons of the outcome, and each button tapped
// with a finger loading its scene behind the closed curtain (the real menu, the mission again).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "World.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Assets.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/GameTypes.h"
#include "game/bot/MissionPlayer.h"
#include "game/localization/LangAdapter.h"
#include "game/missions/GoalBase.h"
#include "game/missions/Inventory.h"
#include "game/missions/Quest.h"
#include "game/missions/QuestView.h"
#include "game/ui/Curtain.h"
#include "game/ui/EndScreen.h"

namespace bf {
namespace {

// Every piece of the scene's curtain where it covers the screen.
bool CurtainShut() {
    const Curtain* c = Curtain::Instance.Get();
    if (!c || c->Opened()) return false;
    for (size_t p = 0; p < c->curtainPieces.size(); ++p)
        if (glm::distance(c->curtainPieces[p]->GetTransform().Position(), c->closePositions[p]) > 1e-3f) return false;
    return true;
}

// Notes, after the frame's routines, whether the curtain covers the screen as a load is asked for.
class LoadWatch : public Behaviour {
public:
    bool* shutAtRequest = nullptr;
    void AfterUpdate() override {
        if (SceneManager::HasPendingLoad()) *shutAtRequest = CurtainShut();
    }
};

struct KillMission {
    KillMission() : world(Options()) {
        LangAdapter::SetLanguage(LangAdapter::Language::English);
        // The quest of the kill mission, as the map's panel would have set it.
        QuestView::currentQuest = Assets::Load<Quest>("data/quests/old_farm");
    }
    ~KillMission() { QuestView::currentQuest = nullptr; }
    static test::World::Options Options() {
        test::World::Options o;
        o.installSystems = true;
        o.registerTypes = &RegisterGameTypes;
        o.loadScene = "TestKills";
        o.seed = 7;
        o.frameTime = 1.0f / 30.0f;
        return o;
    }

    // Plays until the statistics show, at most `seconds` of game time.
    bool PlayToTheEnd(bool die, double seconds) {
        MissionPlayer player(3);
        player.SetDie(die);
        const int frames = static_cast<int>(std::lround(seconds / world.FrameTime()));
        for (int i = 0; i < frames; ++i) {
            EndScreen* end = EndScreen::Instance.Get();
            if (end && end->StatsShownCount() > 0) return true;
            if (!GoalBase::Instance->IsComplete() && !GoalBase::Instance->IsFailed) player.Tick(world.FrameTime());
            world.Step();
        }
        return false;
    }
    SceneObject* Find(const std::string& name) {
        std::vector<Transform*> stack{};
        for (SceneObject* root : world.GetScene().RootObjects()) stack.push_back(&root->GetTransform());
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            if (t->Owner().Name() == name && t->Owner().GetComponent<UIRect>()) return &t->Owner();
            for (Transform* c : t->Children()) stack.push_back(c);
        }
        return nullptr;
    }
    std::string Label(const std::string& name) {
        SceneObject* o = Find(name);
        return o && o->GetComponent<Text>() ? o->GetComponent<Text>()->text : "";
    }
    void Tap(const std::string& name) {
        SceneObject* o = Find(name);
        ASSERT_NE(o, nullptr) << name;
        const auto corners = dynamic_cast<UIRect&>(o->GetTransform()).WorldCorners();
        const Vector3 at = (corners[0] + corners[2]) * 0.5f;
        Input::InjectTouchDown(0, {at.x, at.y});
        world.Step();
        Input::InjectTouchUp(0, {at.x, at.y});
        world.Step();
    }
    // Steps until the scene changes to `scene`; whether the curtain covered the screen when the
    // load was asked for.
    bool LeavesBehindTheCurtain(const std::string& scene, double seconds) {
        bool shutAtRequest = false;
        world.Create("Load Watch").AddComponent<LoadWatch>().shutAtRequest = &shutAtRequest;
        const int frames = static_cast<int>(std::lround(seconds / world.FrameTime()));
        const Scene* before = &world.GetScene();
        for (int i = 0; i < frames && &world.GetScene() == before; ++i) world.Step();
        return &world.GetScene() != before && world.GetScene().Name() == scene && shutAtRequest;
    }

    test::World world;
};

TEST(EndScreenMission, AWonKillMissionEndsOnItsStatisticsAndTheMenuButtonLoadsTheMenu) {
    KillMission m;
    const Quest* quest = QuestView::currentQuest;
    ASSERT_TRUE(quest && quest->reward);
    ASSERT_TRUE(m.PlayToTheEnd(false, 200));
    EndScreen& end = *EndScreen::Instance;
    EXPECT_TRUE(GoalBase::Instance->IsComplete());
    EXPECT_GE(end.killCount, 10);
    EXPECT_EQ(m.Label("Kills"), "Zombies killed: " + std::to_string(end.killCount));
    EXPECT_EQ(m.Label("Experience"), "Experience: " + std::to_string(end.xpCount));
    EXPECT_GT(end.xpCount, 0);
    EXPECT_EQ(m.Label("Survival Time"), "Time survived: " + EndScreen::SurvivalTimeText(end.survivalTime));
    // Paid and completed: the quest's first reward went to its item.
    EXPECT_EQ(quest->GetDifficulty(), 1);
    EXPECT_GE(Inventory::Instance()->GetProgress(quest->reward), 0.1f - 1e-6f);
    EXPECT_TRUE(m.Find("Bonus Experience")->ActiveSelf());
    EXPECT_FALSE(m.Find("Revive")->ActiveSelf());
    m.world.StepSeconds(0.6);
    m.Tap("Menu");
    EXPECT_TRUE(m.LeavesBehindTheCurtain("Menu", 2));
    EXPECT_TRUE(Curtain::Instance);  // the real menu, behind its own curtain
    EXPECT_EQ(m.world.Log().Errors(), std::vector<std::string>{});
}

TEST(EndScreenMission, ALostKillMissionEndsOnItsStatisticsAndAgainLoadsTheMissionAgain) {
    KillMission m;
    ASSERT_TRUE(m.PlayToTheEnd(true, 240));
    EndScreen& end = *EndScreen::Instance;
    EXPECT_TRUE(GoalBase::Instance->IsFailed);
    EXPECT_EQ(m.Label("Kills"), "Zombies killed: " + std::to_string(end.killCount));
    EXPECT_EQ(m.Label("Survival Time"), "Time survived: " + EndScreen::SurvivalTimeText(end.survivalTime));
    EXPECT_GT(end.survivalTime, 1);
    EXPECT_EQ(QuestView::currentQuest->GetDifficulty(), 0);  // nothing paid
    EXPECT_FALSE(m.Find("Bonus Experience")->ActiveSelf());
    EXPECT_TRUE(m.Find("Revive")->ActiveSelf());
    m.world.StepSeconds(0.6);
    ASSERT_TRUE(Curtain::Instance->Opened());
    m.Tap("Again");
    EXPECT_TRUE(m.LeavesBehindTheCurtain("TestKills", 2));
    // A fresh run of the same mission: its own end screen, counting from nothing.
    ASSERT_TRUE(EndScreen::Instance);
    EXPECT_EQ(EndScreen::Instance->killCount, 0);
    EXPECT_EQ(EndScreen::Instance->StatsShownCount(), 0);
    EXPECT_EQ(m.world.Log().Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace bf
