#pragma once
// A mission built in code around the real mission screen (curtain, announcer, end screen) with a
// kill goal: the inventory with the quest's reward item, the experience bar, a bare archer whose
// death the test calls, and scene loads that record their names and leave an empty scene.
#include <functional>
#include <string>
#include <vector>

#include "../missions/MissionsWorld.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Scenes.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "engine/input/Input.h"
#include "game/localization/LangAdapter.h"
#include "game/missions/GoalBase.h"
#include "game/missions/Quest.h"
#include "game/missions/QuestView.h"
#include "game/ui/Announcer.h"
#include "game/ui/Curtain.h"
#include "game/ui/EndScreen.h"

namespace bf::test {

struct EndWorldOptions {
    float target = 3;         // kills that complete the goal
    bool quest = true;        // a current quest is set
    bool rewardItem = true;   // the quest pays into an item
    std::string sceneName = "TestKills";
};

// Notes, after the frame's routines, whether the curtain covers the screen as a load is asked for.
class LoadWatch : public Behaviour {
public:
    bool* shutAtRequest = nullptr;
    std::function<bool()> shut;
    void AfterUpdate() override {
        if (SceneManager::HasPendingLoad() && shutAtRequest) *shutAtRequest = shut();
    }
};

struct EndWorld : MissionsWorld {
    explicit EndWorld(EndWorldOptions o = {}, float frameTime = 1.0f / 60.0f)
        : MissionsWorld(Options(frameTime, o.sceneName)) {
        LangAdapter::SetLanguage(LangAdapter::Language::English);
        Curtain::color.reset();
        // The scenes the buttons ask for: recorded, loaded empty.
        SceneManager::SetCatalogue([] { return std::vector<std::string>{"Menu", "TestKills", "Test"}; });
        SceneManager::SetLoader([this](Scene&, const std::string& name) {
            loaded.push_back(name);
            return true;
        });
        reward = &MakeItem(Item::ItemSubType::Bow, 0);
        reward->descCategoryName = "Items";
        reward->descEntryName = "recurve_bow";
        inventory = &MakeInventory({reward});
        xp = &MakeXp();
        quest.assetName = "EndScreenQuest";
        quest.missionName = "TestKills";
        quest.rewardToDifficultyMap = {10, 7.5f};
        if (o.rewardItem) quest.reward = reward;
        QuestView::currentQuest = o.quest ? &quest : nullptr;
        player = &world.Create("Archer").AddComponent<Player>();

        Scene& scene = world.GetScene();
        ui = Instantiate(*Assets::Load<Template>("@templates/missions/mission_ui"), scene);
        SceneObject* goalObject =
            Instantiate(*Assets::Load<Template>("@templates/missions/kill_goal"), scene, &ui->GetTransform());
        goal = goalObject->GetComponent<GoalBase>();
        goal->_targetValue = o.target;
        end = EndScreen::Instance.Get();
        announcer = Announcer::Instance.Get();
        end->Resurrected.Subscribe(ui, [this] { ++resurrected; });
        auto& watch = world.Create("Load Watch").AddComponent<LoadWatch>();
        watch.shutAtRequest = &shutAtRequest;
        watch.shut = &CurtainShut;
    }
    ~EndWorld() {
        QuestView::currentQuest = nullptr;
        Curtain::color.reset();
        Scenes::Install();
    }
    static World::Options Options(float frameTime, std::string sceneName) {
        World::Options w = MissionsWorld::Options(frameTime);
        w.sceneName = std::move(sceneName);
        return w;
    }

    void Kill(int n = 1) {
        for (int i = 0; i < n; ++i) {
            end->AddKill();
            goal->AddValue(GoalType::Kills, 1);
        }
    }
    void Die() { player->Dead.Invoke(); }

    SceneObject& Find(const std::string& name) const {
        SceneObject* found = nullptr;
        std::vector<Transform*> stack{&ui->GetTransform()};
        while (!stack.empty() && !found) {
            Transform* t = stack.back();
            stack.pop_back();
            if (t->Owner().Name() == name) found = &t->Owner();
            for (Transform* c : t->Children()) stack.push_back(c);
        }
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    Text& TextOf(const std::string& name) const { return *Find(name).GetComponent<Text>(); }
    // Every graphic of the screen at `alpha`, enabled exactly when visible.
    bool ScreenAt(float alpha) const {
        for (const Ref<Graphic>& g : end->maskableGraphics)
            if (!g || g->color.a != alpha || g->Enabled() != (alpha > 0)) return false;
        return true;
    }
    // A real tap in the middle of a button, as a finger gives it.
    void Tap(const std::string& name) {
        const auto corners = dynamic_cast<UIRect&>(Find(name).GetTransform()).WorldCorners();
        const Vector3 at = (corners[0] + corners[2]) * 0.5f;
        Input::InjectTouchDown(0, {at.x, at.y});
        world.Step();
        Input::InjectTouchUp(0, {at.x, at.y});
        world.Step();
    }
    // Every piece of the curtain where it covers the screen.
    static bool CurtainShut() {
        const Curtain* c = Curtain::Instance.Get();
        if (!c) return false;
        for (size_t i = 0; i < c->curtainPieces.size(); ++i)
            if (glm::distance(c->curtainPieces[i]->GetTransform().Position(), c->closePositions[i]) > 1e-3f) return false;
        return true;
    }
    // Steps until a scene was loaded, at most `seconds`; whether the curtain covered the screen
    // when the load was asked for.
    bool StepUntilLoadedBehindTheCurtain(double seconds) {
        const int frames = static_cast<int>(seconds / world.FrameTime());
        for (int i = 0; i < frames && loaded.empty(); ++i) world.Step();
        return !loaded.empty() && shutAtRequest;
    }
    // Steps until the statistics show, at most `seconds`.
    bool StepUntilStats(double seconds) {
        const int frames = static_cast<int>(seconds / world.FrameTime());
        for (int i = 0; i < frames && end->StatsShownCount() == 0; ++i) world.Step();
        return end->StatsShownCount() > 0;
    }

    Item* reward = nullptr;
    Inventory* inventory = nullptr;
    Xp* xp = nullptr;
    Quest quest;
    Player* player = nullptr;
    SceneObject* ui = nullptr;
    GoalBase* goal = nullptr;
    EndScreen* end = nullptr;
    Announcer* announcer = nullptr;
    int resurrected = 0;
    bool shutAtRequest = false;
    std::vector<std::string> loaded;
};

}  // namespace bf::test
