#pragma once
// The player's experience: points that only grow, kept in the settings store, and the level they
// reach through a table of thresholds. Draws the bar (points, next threshold, fill, level badge),
// throws the crystals that carry the points to the player, shows the rising bubbles of gains, and
// raises the pick-up sound's pitch with every gain (it sinks back by itself).
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/missions/BubbleType.h"

namespace bf {

class AudioSource;
class Camera;
class Image;
struct Sprite;
class SpriteRenderer;
class Template;
class Text;
class Transform;
class UIAnimationHelper;
template <class T>
class TypeBuilder;

class Xp : public Behaviour {
public:
    static constexpr int PointsPerLevel = 1500;
    static constexpr int TableLength = 20;
    static constexpr const char* Key = "xp";

    Event<int> XpChanged;  // the points just added, the double-experience factor included
    Event<int> LevelUp;    // the new level
    static inline Ref<Xp> Instance;

    Ref<Text> valueText;  // "points/next threshold"
    Ref<UIAnimationHelper> valueTextAnimationHelper;
    Ref<Image> fillImage;                               // progress within the level
    std::vector<std::shared_ptr<Sprite>> levelSprites;  // one badge per level, index Level - 1
    std::vector<std::shared_ptr<Sprite>> bubbleSprites;  // indexed by BubbleType
    const Template* bubbleTemplate = nullptr;  // a sprite renderer among its children
    float bubbleTime = 1;          // seconds a bubble rises and fades
    float bubbleEndScale = 1.5f;   // a bubble's scale at the end (it starts at 1)
    float bubbleUpApmlitude = 1;   // metres a bubble rises
    const Template* XpCrystal = nullptr;  // carries XPParticle
    float force = 4;               // m/s, a crystal's launch speed
    float timeToCollect = 1;       // seconds a crystal moves freely before it flies home
    float collectSpeed = 12;       // m/s of a crystal flying to the player
    Ref<Image> me;                 // the badge on the bar's own object
    Ref<Camera> cam;
    bool declineXp = false;        // after the mission ends only the bonus grant counts
    std::vector<int> xpTable;
    float minPitch = 1;
    float pitchOctaveDownTime = 1;  // seconds in which the pitch falls one octave
    float semitonePerScore = 0.5f;  // semitones each gain raises the pitch
    Ref<AudioSource> source;        // its clip is the pick-up sound

    int Value() const { return value; }
    int Level() const { return level; }
    float CrystalForce() const { return force; }
    float CrystalTimeToCollect() const { return timeToCollect; }
    float CrystalCollectSpeed() const { return collectSpeed; }
    // The threshold the bar shows now: the next one, or the last once past the table.
    int NextThreshold() const;
    // Progress within the current level, 0..1; full once past the table.
    float Fill() const;

    // One crystal's point (or the end screen's bonus grant, which counts even while declined).
    void AddXp(int baseValue, bool bonusGrant = false);
    void SpawnXpCrystal(const Vector3& particlePos, int count);
    void SpawnBubble(const Vector3& particlePos, Color color, BubbleType type);
    void Show();  // takes experience again
    void Hide();  // declines experience

    static std::vector<int> FillXpTable(int maxLevel);
    // The level of `points`: one past the index of the first threshold above them.
    static int CalculateCurrentLevel(const std::vector<int>& table, int points);

    void OnCreate() override;
    void OnStart() override;
    void Update() override;
    void OnPause(bool paused) override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<Xp>& t);

private:
    void Load();
    void Save() const;
    void UpdateView();
    Coroutine Bubbling(Ref<SpriteRenderer> renderer, Ref<Transform> root, Vector3 start);

    int value = 0;
    int level = 1;
};

}  // namespace bf
