#pragma once
// The game in-process, headless, with the autoplay bot playing it through injected touches as
// the `--autoplay` run does: from the menu, or straight into one quest's mission.
#include <functional>
#include <memory>
#include <string>

#include "World.h"
#include "engine/core/Engine.h"
#include "engine/data/Assets.h"
#include "engine/platform/SettingsStore.h"
#include "game/GameTypes.h"
#include "game/bot/Autoplay.h"
#include "game/core/Sound.h"
#include "game/missions/GoalBase.h"
#include "game/missions/Quest.h"
#include "game/missions/QuestView.h"

namespace bf::test {

struct BotWorld {
    explicit BotWorld(Autoplay::Settings settings = {}, uint32_t seed = 1, float frameTime = 1.0f / 30.0f)
        : BotWorld(settings, Options(seed, frameTime)) {}
    BotWorld(Autoplay::Settings settings, World::Options options) : world(options) {
        bot = &world.GetEngine().AddSystem(std::make_unique<Autoplay>(settings));
        // Each run starts as a fresh program would: a sound's last choice lives in its shared
        // asset, and it decides how many draws the sound's next play takes from the game's stream.
        for (Sound* sound : Assets::Loaded<Sound>()) sound->lastSelected = 0;
    }
    static World::Options Options(uint32_t seed, float frameTime) {
        World::Options o;
        o.installSystems = true;
        o.registerTypes = &RegisterGameTypes;
        o.seed = seed;
        o.frameTime = frameTime;
        return o;
    }
    // The quest's mission as the quest panel would start it.
    bool StartMission(const Quest& quest) {
        QuestView::currentQuest = &quest;
        return world.GetEngine().LoadSceneNow(quest.missionName);
    }
    bool StartMenu() { return world.GetEngine().LoadSceneNow("Menu"); }
    // Steps until `done` holds or `seconds` of game time have gone; true when it held.
    bool PlayUntil(double seconds, const std::function<bool()>& done) {
        const int frames = static_cast<int>(seconds / world.FrameTime());
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            world.Step();
        }
        return done();
    }
    std::string SceneName() { return world.GetScene().Name(); }
    GoalBase* Goal() { return GoalBase::Instance.Get(); }

    World world;
    Autoplay* bot = nullptr;
};

inline const Quest* LoadQuest(const std::string& name) { return Assets::Load<Quest>("@data/quests/" + name); }

}  // namespace bf::test
