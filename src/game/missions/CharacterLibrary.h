#pragma once
// The podium: every playable character on an ellipse, the selected one in front, turned by a
// drag. Characters are bought with skulls; the balance is never stored but recomputed from the
// quests' difficulties (one skull per completion, at most 13 a quest) minus the prices of the
// characters owned. The selection made here is the character the next mission spawns.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/ui/IValidate.h"

namespace bf {

class AudioSource;
class CharacterLibraryAgent;
class Material;
class Sound;
class Template;
class Text;
class UILine;
template <class T>
class TypeBuilder;

class CharacterLibrary : public Behaviour, public IValidate {
public:
    static constexpr int maxRevenueFromQuest = 13;
    static constexpr const char* SelectedKey = "selectedCharacter";
    static std::string OwnedKey(int index) { return "character" + std::to_string(index); }

    int SkullValue = 0;
    float whooshValue = 0.1f;  // seconds: switches closer than this sound at the top pitch
    Sound* whooshSound = nullptr;
    const Template* buyParticle = nullptr;
    std::vector<Ref<CharacterLibraryAgent>> characters;
    int selectedCharacter = 0;
    float circleRadius = 2;      // world units across
    float circleWidthMul = 0.5f; // depth against width
    float switchSpeed = 6;       // fraction of the way per second
    float fingerSensitivity = 40;
    float mouseSensitivity = 300;
    std::shared_ptr<Material> lockMaterial;
    Ref<Text> lockText;
    Ref<UILine> quiverLine, bowLine, chestLine;
    Ref<SceneObject> toMapButton;
    Ref<SceneObject> buyButton;
    std::vector<bool> lockInfo;  // true: owned
    std::vector<std::shared_ptr<Material>> initialMaterials;
    Event<int> SkullValueChanged;
    static inline std::string SelectedCharacterName;  // outlives the menu
    Ref<AudioSource> source;
    double lastWhooshTime = 0;

    void NextCharacter();
    void PrevCharacter();
    void BuySelected();
    bool IsValid() override;
    // The whoosh's pitch value for a switch `elapsed` seconds after the last: whooshValue /
    // elapsed, which the sound clamps to [0, 1]; with no time between, its limit.
    static float WhooshPitch(float whooshValue, double elapsed);

    void OnCreate() override;
    void Update() override;
    void OnPause(bool paused) override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<CharacterLibrary>& t);

private:
    int Count() const { return static_cast<int>(characters.size()); }
    int ObtainedSkullCount() const;
    void Validate();
    void Switch(int step);
    void Load();
    void Save();
    void Refresh() { Validate(); }
    CharacterLibraryAgent* Selected() const;
};

}  // namespace bf
