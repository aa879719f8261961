#pragma once
// The bot that plays the whole game through the same input as a player, injected touches and
// nothing else: on the menu it opens the map, taps a quest (the first one it may play, or the one
// asked for), presses play, plays the mission with a MissionPlayer, and leaves through the end
// screen back to the menu, again and again. Told to die, it stands still until it is eaten,
// revives through the rewarded ad and then plays the mission to its end.
//
// It looks at the frame that has just been drawn and taps for the next one, so it runs at the
// end of every frame, in a window as a demo as well as off-screen or headless.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"

namespace bf {

class MissionPlayer;
class QuestMarker;
class Scene;
class UIButton;

class Autoplay : public EngineSystem {
public:
    struct Settings {
        int quest = 0;     // from 1 in the map's order; 0: the first that may be played
        bool die = false;  // be eaten once a mission, and revive through the ad
        uint32_t seed = 1;
        // When set (and frames are drawn): pictures of the menu, the map with the quest panel,
        // the mission in play and the end screen, written here once each as menu.png, map.png,
        // mission.png and endscreen.png.
        std::string picturesDir;
    };
    // What it has done so far, for the log and the tests.
    struct Tally {
        int menus = 0;          // times the menu was reached
        int missions = 0;       // missions started
        int completed = 0;
        int failed = 0;         // deaths (or lost survivors)
        int revived = 0;        // through the ad
        int charactersBought = 0;
        std::string lastMission;
    };

    explicit Autoplay(Settings settings);
    ~Autoplay() override;

    void SceneUnloading(Scene& scene) override;
    void FrameEnd(Scene& scene) override;

    const Tally& Done() const { return tally; }
    // The one Autoplay of the running engine; null without one.
    static Autoplay* Current();

private:
    enum class Stage { Menu, Mission, Leaving };

    void MenuFrame(Scene& scene);
    void MissionFrame(Scene& scene);
    void EndScreenFrame(Scene& scene);
    QuestMarker* Candidate(Scene& scene) const;
    // Taps `button` (finger down now, up at the next frame end); true when it could.
    bool Tap(Scene& scene, UIButton* button);
    void TapAt(Vector2 point);
    // The frame just drawn, as `name`.png in the pictures folder, once a run.
    bool WantsPicture(const char* name) const;
    void Picture(const char* name);

    Settings settings;
    Tally tally;
    Stage stage = Stage::Menu;
    uint64_t sceneSerial = 0;
    float sinceScene = 0;  // seconds of real time in this scene
    float wait = 0;        // seconds before the next tap
    bool fingerDown = false;
    Vector2 fingerAt{0, 0};
    int skipMarkers = 0;   // markers found unplayable this visit to the map
    bool missionOver = false;
    bool revivedThisMission = false;
    bool adAsked = false;
    std::unique_ptr<MissionPlayer> player;
    std::vector<std::string> picturesTaken;
};

}  // namespace bf
