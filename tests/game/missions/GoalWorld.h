#pragma once
// A mission scene built in code: the end screen, a bare archer whose death the test calls, the
// goal of a kind with its label or bar, optionally the curtain of the mission's screen.
#include <memory>
#include <string>

#include "../core/GameWorld.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Assets.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/missions/GoalEscort.h"
#include "game/missions/GoalFillBar.h"
#include "game/missions/GoalKills.h"
#include "game/player/Player.h"
#include "game/ui/Curtain.h"
#include "game/ui/EndScreen.h"

namespace bf::test {

struct GoalOptions {
    GoalType type = GoalType::Kills;
    float target = 10;
    bool curtain = false;    // the mission screen's curtain (open once the scene has started)
    bool background = true;  // the fill bar's background image
};

struct GoalWorld {
    explicit GoalWorld(GoalOptions o = {}, float frameTime = 1.0f / 60.0f) : world(Options(frameTime)) {
        Scene& scene = world.GetScene();
        // The mission's screen brings its own end screen.
        if (o.curtain) {
            Instantiate(*Assets::Load<Template>("@templates/missions/mission_ui"), scene);
            end = EndScreen::Instance.Get();
        } else {
            end = &world.Create("End Screen").AddComponent<EndScreen>();
        }
        player = &world.Create("Archer").AddComponent<Player>();
        SceneObject& g = scene.BeginConstruction("Goal");
        switch (o.type) {
            case GoalType::Kills: {
                label = &g.AddComponent<Text>();
                auto& kills = g.AddComponent<GoalKills>();
                kills.goalCategory = "Goals";
                kills.goalEntry = "Kills";
                goal = &kills;
                break;
            }
            case GoalType::StayAtPosition: {
                auto& bar = g.AddComponent<GoalFillBar>();
                bar.fillText = &world.Create("Percent").AddComponent<Text>();
                bar.fillImage = &world.Create("Fill").AddComponent<Image>();
                if (o.background) bar.backgroundImage = &world.Create("Back").AddComponent<Image>();
                goal = &bar;
                break;
            }
            case GoalType::Escort: goal = &g.AddComponent<GoalEscort>(); break;
        }
        goal->_targetValue = o.target;
        goal->MissionCompleted.Subscribe(&g, [this] { ++completed; });
        goal->MissionFailed.Subscribe(&g, [this] { ++failed; });
        scene.EndConstruction(g);
    }
    static World::Options Options(float frameTime) {
        World::Options w = GameOptions();
        w.frameTime = frameTime;
        return w;
    }
    GoalFillBar& Bar() const { return *dynamic_cast<GoalFillBar*>(goal); }
    void Die() { player->Dead.Invoke(); }
    void Resurrect() { end->Resurrected.Invoke(); }

    World world;
    EndScreen* end = nullptr;
    Player* player = nullptr;
    GoalBase* goal = nullptr;
    Text* label = nullptr;
    int completed = 0;
    int failed = 0;
};

}  // namespace bf::test
