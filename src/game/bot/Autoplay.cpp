#include "game/bot/Autoplay.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/RenderSystem.h"
#include "game/bot/MissionPlayer.h"
#include "game/bot/ScreenReader.h"
#include "game/missions/GoalBase.h"
#include "game/missions/Map.h"
#include "game/missions/Quest.h"
#include "game/missions/QuestMarker.h"
#include "game/missions/QuestView.h"
#include "game/ui/EndScreen.h"
#include "game/ui/UIButton.h"
#include "game/zombies/Enemy.h"

namespace bf {
namespace {

constexpr int kTapFinger = 40;        // a finger id of its own, clear of the mission player's
constexpr float kCurtainOpens = 1.5f;  // seconds after a scene starts before the first tap
constexpr float kAfterTap = 0.8f;      // seconds a tap is given to show its effect
constexpr float kStuckAfter = 30;      // seconds on one screen before it tries another quest
constexpr float kAdRetry = 2;          // seconds between presses of an ad button that stays
constexpr float kMissionPicture = 6;   // seconds into a mission: the archer is at work
// ... and the latest moment, with or without a zombie in view: most are shot down farther out
// than the camera sees.
constexpr float kMissionPictureLatest = 20;

Autoplay* current = nullptr;

std::string MissionOf(const QuestMarker* marker) {
    return marker && marker->quest ? marker->quest->missionName : std::string("?");
}

// A picture of a mission in play shows a zombie coming.
bool ZombieInView(Scene& scene) {
    std::vector<Enemy*> zombies;
    scene.FindAll(zombies);
    for (const Enemy* e : zombies)
        if (e->IsAlive() && screen::PointOf(e->GetTransform().Position() + Vector3(0, 1, 0))) return true;
    return false;
}

}  // namespace

Autoplay::Autoplay(Settings s) : settings(s) {
    current = this;
    // A phone: the archer is played with fingers.
    Input::SetMousePresent(false);
    LogInfo("autoplay: the bot plays{}{}", settings.quest > 0 ? fmt::format(" quest {}", settings.quest) : "",
            settings.die ? ", is eaten once a mission and revives through the ad" : "");
}

Autoplay::~Autoplay() {
    player.reset();
    if (fingerDown) Input::InjectTouchUp(kTapFinger, fingerAt);
    if (current == this) current = nullptr;
}

Autoplay* Autoplay::Current() { return current; }

void Autoplay::SceneUnloading(Scene&) {
    // Its fingers leave the screen with the scene; the next scene starts untouched.
    player.reset();
    if (fingerDown) Input::InjectTouchCancel(kTapFinger);
    fingerDown = false;
}

void Autoplay::FrameEnd(Scene& scene) {
    const float dt = Time::unscaledDeltaTime;
    if (fingerDown) {
        Input::InjectTouchUp(kTapFinger, fingerAt);
        fingerDown = false;
    }
    if (scene.Serial() != sceneSerial) {
        sceneSerial = scene.Serial();
        sinceScene = 0;
        wait = kCurtainOpens;
        skipMarkers = 0;
        missionOver = false;
        revivedThisMission = false;
        adAsked = false;
        player.reset();
        stage = scene.FindFirst<Map>() ? Stage::Menu : Stage::Mission;
        if (stage == Stage::Menu) ++tally.menus;
    }
    sinceScene += dt;
    wait -= dt;
    if (stage == Stage::Menu) MenuFrame(scene);
    else if (stage == Stage::Mission) MissionFrame(scene);
}

QuestMarker* Autoplay::Candidate(Scene& scene) const {
    std::vector<QuestMarker*> markers;
    scene.FindAll(markers);
    std::vector<QuestMarker*> order;
    if (settings.quest > 0 && settings.quest <= static_cast<int>(markers.size()))
        order.push_back(markers[static_cast<size_t>(settings.quest - 1)]);
    for (QuestMarker* m : markers)
        if (order.empty() || m != order.front()) order.push_back(m);
    return skipMarkers < static_cast<int>(order.size()) ? order[static_cast<size_t>(skipMarkers)] : nullptr;
}

void Autoplay::MenuFrame(Scene& scene) {
    if (wait > 0) return;
    Map* map = scene.FindFirst<Map>();
    if (!map) return;
    if (!map->discoverMapNow) {
        Picture("menu");
        // The podium: on to the map with an owned character, buy the one shown when the skulls
        // cover it, else look at the next.
        if (Tap(scene, screen::FindButton(scene, "Map.SwitchMap"))) {
            wait = 2 * map->curtainSwitchHalfTime + kAfterTap;
        } else if (Tap(scene, screen::FindButton(scene, "CharacterLibrary.BuySelected"))) {
            ++tally.charactersBought;
            LogInfo("autoplay: bought the character shown");
            wait = kAfterTap;
        } else if (screen::ButtonShown(scene, "CharacterLibrary.BuySelected")) {
            if (Tap(scene, screen::FindButton(scene, "CharacterLibrary.NextCharacter"))) wait = kAfterTap;
        }
        return;
    }
    QuestMarker* wanted = Candidate(scene);
    QuestView* view = map->questView.Get();
    if (view && view->Showing()) {
        if (view->currentQuestMarker.Get() == wanted) {
            if (screen::FindButton(scene, "QuestView.LoadCurrentQuest")) Picture("map");
            if (Tap(scene, screen::FindButton(scene, "QuestView.LoadCurrentQuest"))) {
                stage = Stage::Leaving;
                LogInfo("autoplay: plays {} at difficulty {}", MissionOf(wanted),
                        wanted && wanted->quest ? wanted->quest->GetDifficulty() : 0);
                return;
            }
            // A quest that cannot be played yet: the next one.
            if (!screen::ButtonShown(scene, "QuestView.LoadCurrentQuest") || sinceScene < kStuckAfter) {
                UIButton* play = view->playButton.Get();
                if (!play || !play->Locked()) return;  // the panel is still opening
            }
            if (settings.quest > 0 && skipMarkers == 0)
                LogInfo("autoplay: quest {} ({}) cannot be played yet; playing the first that can", settings.quest,
                        MissionOf(wanted));
            ++skipMarkers;
        }
        if (Tap(scene, screen::FindButton(scene, "Map.CloseQuestDescription"))) wait = kAfterTap;
        return;
    }
    if (!wanted) {
        if (skipMarkers > 0) LogInfo("autoplay: no quest on the map can be played");
        skipMarkers = 0;
        wait = 10;
        return;
    }
    Vector3 at = wanted->Owner().GetTransform().Position();
    if (const Collider* c = wanted->Owner().GetComponent<Collider>()) at = c->Bounds().center;
    if (std::optional<Vector2> point = screen::PointOf(at)) {
        TapAt(*point);
        wait = kAfterTap;
    }
}

void Autoplay::MissionFrame(Scene& scene) {
    GoalBase* goal = GoalBase::Instance.Get();
    if (!goal) return;
    const float dt = Time::unscaledDeltaTime;
    if (!player) {
        player = std::make_unique<MissionPlayer>(settings.seed + static_cast<uint32_t>(tally.missions));
        ++tally.missions;
        tally.lastMission = scene.Name();
    }
    const bool over = goal->IsComplete() || goal->IsFailed;
    if (!over) {
        if (missionOver) {
            // Back on his feet after the ad: the mission goes on.
            missionOver = false;
            revivedThisMission = true;
            ++tally.revived;
            LogInfo("autoplay: revived in {}", scene.Name());
        }
        player->SetDie(settings.die && !revivedThisMission);
        player->Tick(dt);
        if (WantsPicture("mission") && sinceScene >= kMissionPicture &&
            (sinceScene >= kMissionPictureLatest || ZombieInView(scene)))
            Picture("mission");
        return;
    }
    if (!missionOver) {
        missionOver = true;
        adAsked = false;
        wait = kAfterTap;
        const EndScreen* end = EndScreen::Instance.Get();
        if (goal->IsComplete()) ++tally.completed;
        else ++tally.failed;
        LogInfo("autoplay: {} {} after {:.1f} s with {} kills", scene.Name(), goal->IsComplete() ? "complete" : "failed",
                sinceScene, end ? end->killCount : 0);
    }
    player->SetDie(true);  // lifts its fingers for the end screen
    player->Tick(dt);
    EndScreenFrame(scene);
}

void Autoplay::EndScreenFrame(Scene& scene) {
    if (wait > 0) return;
    GoalBase* goal = GoalBase::Instance.Get();
    if (goal && goal->IsFailed && settings.die && !revivedThisMission) {
        // The ad card covers the end screen while it plays and rewards when watched to its end;
        // an ad that was not ready leaves the button there to be pressed again.
        if (Tap(scene, screen::FindButton(scene, "EndScreen.ShowRewardedAd"))) {
            if (!adAsked) LogInfo("autoplay: asks for the ad to revive");
            adAsked = true;
            wait = kAdRetry;
        }
        return;
    }
    if (screen::FindButton(scene, "EndScreen.ChangeScene", std::string_view("Menu"))) Picture("endscreen");
    if (Tap(scene, screen::FindButton(scene, "EndScreen.ChangeScene", std::string_view("Menu")))) {
        stage = Stage::Leaving;
        wait = kAfterTap;
    }
}

bool Autoplay::Tap(Scene& scene, UIButton* button) {
    if (!button) return false;
    const std::optional<Vector2> point = screen::TapPoint(scene, *button);
    if (!point) return false;
    TapAt(*point);
    return true;
}

bool Autoplay::WantsPicture(const char* name) const {
    return !settings.picturesDir.empty() &&
           std::find(picturesTaken.begin(), picturesTaken.end(), name) == picturesTaken.end();
}

void Autoplay::Picture(const char* name) {
    if (!WantsPicture(name)) return;
    Engine* engine = Engine::Current();
    RenderSystem* render = engine ? engine->GetSystem<RenderSystem>() : nullptr;
    if (!render) return;
    picturesTaken.emplace_back(name);
    const std::string file = (std::filesystem::path(settings.picturesDir) / (std::string(name) + ".png")).string();
    if (render->CaptureScreenshot(file)) LogInfo("autoplay: pictured the {} in {}", name, file);
}

void Autoplay::TapAt(Vector2 point) {
    Input::InjectTouchDown(kTapFinger, point);
    fingerDown = true;
    fingerAt = point;
}

}  // namespace bf
