#pragma once
// One big title at a time across the screen: a coloured band wipes in behind a title that
// shrinks into place with an impact, the title's outline flashes while it shakes, a description
// fades in, and after a pause all fades out. It names the mission as it starts, a newly unlocked
// item as the menu opens, level-ups, mission complete, death (which hands over to the end
// screen's statistics) and the extra life after a revival.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace bf {

template <class T>
class TypeBuilder;
class AudioSource;
class CanvasScaler;
class EndScreen;
class GoalBase;
class Image;
class Outline;
class Sound;
class Text;
class Xp;

class Announcer : public Behaviour {
public:
    using Action = std::function<void()>;

    Ref<Image> backgroundImage;  // the band, a filled image
    Ref<Text> titleText;
    Ref<Outline> titleOutline;
    Ref<Text> descText;
    Color missionStartAnnounceColor{0.16f, 0.36f, 0.62f, 0.9f};
    Color levelUpAnnounceColor{0.2f, 0.55f, 0.85f, 0.9f};
    Color deathAnnounceColor{0.55f, 0.05f, 0.05f, 0.9f};
    Color missionCompleteColor{0.16f, 0.55f, 0.2f, 0.9f};
    Color extraLifeColor{0.75f, 0.55f, 0.1f, 0.9f};
    Color newItemColor{0.45f, 0.25f, 0.65f, 0.9f};
    Sound* impactSound = nullptr;
    float splashTime = 0.35f;   // seconds of the wipe and the title's shrink
    float titleMaxScale = 3;    // the title's scale as an announcement starts
    float shakeRadius = 10;     // reference-resolution units
    float flashTime = 0.5f;     // seconds of the flash and shake
    float fadeInTime = 0.35f;   // seconds of the description's fade-in
    float delayTime = 1.6f;     // seconds everything stays
    float fadeOutTime = 0.5f;   // seconds of the fade-out

    static inline Ref<Announcer> Instance;

    Color opacityColor{1, 1, 1, 0};
    Vector3 titlePos{0};
    Ref<CanvasScaler> canvasScaler;

    // Shows the two texts (already looked up; either may be empty) at once, replacing any
    // announcement in progress. `callback` runs when the title's flash ends, or at once when
    // another announcement replaces this one first.
    void Announce(std::string title, std::string desc, Color color, Action callback);
    void PlayImpactSound();
    bool Announcing() const { return announcing; }

    // The description of a new item: its text up to, not including, the first full stop.
    static std::string FirstSentence(const std::string& text);
    // "LevelUp_start", the level, "LevelUp_end", nothing between.
    static std::string LevelUpText(int level);

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<Announcer>& t);

private:
    void ResetView();
    void AnnounceStart();
    void OnLevelUp(int level);
    void OnMissionCompleted();
    void OnMissionFailed();
    void OnResurrected();
    Coroutine Announcement(Action callback);

    Ref<AudioSource> source;
    Ref<Xp> xp;
    Ref<GoalBase> goal;
    Ref<EndScreen> endScreen;
    RoutineHandle announceRoutine;
    bool announcing = false;
    Action previousCallback;
};

}  // namespace bf
