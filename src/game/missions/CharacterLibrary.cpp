/*
 * Runs the character podium: works out the skull balance, moves the characters round an ellipse
 * and handles switching and buying. OnCreate loads ownership and selection first, because both the
 * lock materials and the balance depend on them. Switches and purchases end in Validate, which
 * wraps the selected index and refreshes buttons, label and lines. The lists characters, lockInfo
 * and initialMaterials share one index. Ownership and selection are written to the settings store
 * on pause and on destruction, not at the purchase itself.
 */
#include "game/missions/CharacterLibrary.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/core/Sound.h"
#include "game/localization/LangAdapter.h"
#include "game/missions/CharacterLibraryAgent.h"
#include "game/missions/Quest.h"
#include "game/missions/QuestMarker.h"
#include "game/ui/UILine.h"

namespace bf {
namespace {

std::vector<SkinnedMeshRenderer*> BodiesOf(const CharacterLibraryAgent& agent) {
    return agent.FindAllInChildren<SkinnedMeshRenderer>(true);
}

}  // namespace

float CharacterLibrary::WhooshPitch(float whooshValue, double elapsed) {
    // With whooshValue 0.1, switches 0.4 s apart give 0.25; at 0.05 s the result is 2, above the
    // sound's top of 1.
    if (elapsed > 0) return static_cast<float>(whooshValue / elapsed);
    return whooshValue > 0 ? 1.0f : 0.0f;  // x / t for t falling to 0, as the sound clamps it
}

// Expects an index already wrapped by Validate. The result can be null even for a filled list, so
// callers check it.
CharacterLibraryAgent* CharacterLibrary::Selected() const {
    if (characters.empty()) return nullptr;
    return characters[static_cast<size_t>(selectedCharacter)].Get();
}

void CharacterLibrary::OnCreate() {
    // The whoosh gets a source of its own, which lets BuySelected tell it from the others on this
    // object.
    source.Reset(&Owner().AddComponent<AudioSource>());
    source->playOnAwake = false;
    // Both lists must have their full size before Load and the loop below write to them by index.
    lockInfo.assign(characters.size(), false);
    // The first character is owned from the start; Load and Save begin at 1 and have no key for
    // it.
    if (!lockInfo.empty()) lockInfo[0] = true;
    initialMaterials.assign(characters.size(), nullptr);
    Load();
    for (int i = 0; i < Count(); ++i) {
        const CharacterLibraryAgent* agent = characters[static_cast<size_t>(i)].Get();
        // Owned characters keep their look, and their slot in initialMaterials stays null; it
        // isn't needed, since only a locked character can be bought.
        if (lockInfo[static_cast<size_t>(i)] || !agent) continue;
        for (SkinnedMeshRenderer* body : BodiesOf(*agent)) {
            initialMaterials[static_cast<size_t>(i)] = body->material;
            body->material = lockMaterial;
        }
    }
    // Must follow Load: the prices of owned characters are taken off.
    SkullValue = ObtainedSkullCount();
    if (LangAdapter* lang = LangAdapter::Instance()) lang->OnLanguageChanged.Subscribe(this, &CharacterLibrary::Refresh);
    // The stored selection may lie outside the list; this wraps it before Selected uses it as an
    // index.
    Validate();
}

int CharacterLibrary::ObtainedSkullCount() const {
    // Markers of the hidden map count too: the podium view keeps the map inactive.
    std::vector<QuestMarker*> markers;
    Owner().GetScene().FindAll<QuestMarker>(markers, true);
    int skulls = 0;
    // Each quest adds 0 to 13: difficulties 5, 20 and -1 give 5 + 13 + 0 = 18, and an owned
    // character costing 10 leaves 8.
    for (const QuestMarker* marker : markers)
        if (marker->quest) skulls += std::clamp(marker->quest->GetDifficulty(), 0, maxRevenueFromQuest);
    // The first character is owned too, so a cost other than 0 there would change the balance.
    for (int i = 0; i < Count(); ++i)
        if (lockInfo[static_cast<size_t>(i)])
            if (const CharacterLibraryAgent* agent = characters[static_cast<size_t>(i)].Get()) skulls -= agent->cost;
    return skulls;
}

void CharacterLibrary::Validate() {
    // Also guards the modulo below against division by zero.
    if (characters.empty()) return;
    const int n = Count();
    // The % operator keeps the sign, hence the second round: with n = 4, -1 becomes 3 and 5
    // becomes 1.
    selectedCharacter = ((selectedCharacter % n) + n) % n;
    const bool owned = lockInfo[static_cast<size_t>(selectedCharacter)];
    // Exactly one of the two buttons is meant to show: leave with an owned character, or buy a
    // locked one.
    if (SceneObject* o = toMapButton.Get()) o->SetActive(owned);
    if (SceneObject* o = buyButton.Get()) o->SetActive(!owned);
    CharacterLibraryAgent* agent = Selected();
    if (!agent) return;
    if (Text* t = lockText.Get()) {
        std::string label = LangAdapter::FindEntry("Characters", agent->nameInLangFile).value_or("");
        // A locked character's label gets a second line with the price between two translated
        // pieces; texts not found count as empty.
        if (!owned)
            label += "\n" + LangAdapter::FindEntry("Menu", "Cost_start").value_or("") + std::to_string(agent->cost) +
                     LangAdapter::FindEntry("Menu", "Cost_end").value_or("");
        t->text = label;
    }
    if (UILine* line = quiverLine.Get()) line->target = agent->quiver;
    if (UILine* line = bowLine.Get()) line->target = agent->bow;
    if (UILine* line = chestLine.Get()) line->target = agent->chest;
}

void CharacterLibrary::Switch(int step) {
    if (characters.empty()) return;
    // The pitch needs the time of the previous switch, so it is worked out before lastWhooshTime
    // is overwritten.
    if (whooshSound && source) whooshSound->Play(*source, WhooshPitch(whooshValue, Time::time - lastWhooshTime));
    lastWhooshTime = Time::time;
    selectedCharacter += step;
    Validate();
}

void CharacterLibrary::NextCharacter() { Switch(1); }
// One step back is Count() - 1 steps forward: with 5 characters, 2 + 4 = 6 wraps to 1.
void CharacterLibrary::PrevCharacter() { Switch(Count() - 1); }

bool CharacterLibrary::IsValid() {
    const CharacterLibraryAgent* agent = Selected();
    if (!agent) return false;
    // Valid means owned or affordable; a balance equal to the price is enough.
    return lockInfo[static_cast<size_t>(selectedCharacter)] || SkullValue >= agent->cost;
}

void CharacterLibrary::BuySelected() {
    CharacterLibraryAgent* agent = Selected();
    // An owned character returns here, so a second tap can't charge twice.
    if (!agent || lockInfo[static_cast<size_t>(selectedCharacter)]) return;
    // Checked here too: two taps in one frame may change the selection before the button locks.
    if (!IsValid()) return;
    std::vector<AudioSource*> sources;
    Owner().GetComponents<AudioSource>(sources);
    // The first source other than the whoosh's plays the purchase sound; the rest stay silent.
    for (AudioSource* s : sources) {
        if (s == source.Get()) continue;
        s->Play();
        break;
    }
    if (buyParticle)
        Instantiate(*buyParticle, Owner().GetScene(), agent->GetTransform().Position() + Vector3(0, 1, 0),
                    Quaternion(1, 0, 0, 0));
    // The same price is subtracted by ObtainedSkullCount at the next start, so the running and the
    // recomputed balance agree as long as the ownership flag is saved.
    SkullValue -= agent->cost;
    SkullValueChanged.Invoke(SkullValue);
    lockInfo[static_cast<size_t>(selectedCharacter)] = true;
    for (SkinnedMeshRenderer* body : BodiesOf(*agent)) body->material = initialMaterials[static_cast<size_t>(selectedCharacter)];
    Validate();
}

void CharacterLibrary::Update() {
    const int n = Count();
    if (n == 0) return;
    const Transform& me = GetTransform();
    // The centre lies one radius to the left, so that the selected character, at angle 0, stands
    // at this object's own position when its right axis is world x.
    const Vector3 c = me.Position() - me.Right() * circleRadius;
    // The clamp stops a long frame from overshooting: 0.25 s at speed 6 gives 1.5, cut to 1, which
    // lands on the target.
    const float step = std::clamp(Time::deltaTime * switchSpeed, 0.0f, 1.0f);
    for (int i = 0; i < n; ++i) {
        CharacterLibraryAgent* agent = characters[static_cast<size_t>(i)].Get();
        if (!agent) continue;
        // Angles are relative to the selection: with 4 characters and 1 selected, character 2 is
        // at 90 degrees and character 0 at -90.
        const float theta = 2 * Pi / static_cast<float>(n) * static_cast<float>(i - selectedCharacter);
        const Vector3 target(c.x + std::cos(theta) * circleRadius, c.y,
                             c.z + std::sin(theta) * circleWidthMul * circleRadius);
        Transform& t = agent->GetTransform();
        t.SetPosition(Lerp(t.Position(), target, step));
    }
    const PointerState pointer = Input::Pointer();
    if (!pointer.pressed) return;
    float rate = 0;
    // The mouse takes precedence over touch. Finger movement in pixels is divided by the screen's
    // dots per inch, so the same stroke counts alike on coarse and fine screens.
    if (Input::MousePresent())
        rate = Input::GetAxis("Mouse X") * mouseSensitivity;
    else if (Input::TouchCount() > 0)
        rate = Input::GetTouch(0).deltaPosition.x * fingerSensitivity / Screen::Dpi();
    if (CharacterLibraryAgent* agent = Selected())
        agent->GetTransform().Rotate(Vector3(0, -rate * Time::deltaTime, 0));
}

void CharacterLibrary::Load() {
    // A key that was never saved reads as 0, hence locked.
    for (int n = 1; n < Count(); ++n) lockInfo[static_cast<size_t>(n)] = SettingsStore::GetInt(OwnedKey(n), 0) > 0;
    selectedCharacter = SettingsStore::GetInt(SelectedKey, 0);
}

void CharacterLibrary::Save() {
    // An empty list leaves the stored selection as it was.
    if (characters.empty()) return;
    for (int n = 1; n < Count(); ++n) SettingsStore::SetInt(OwnedKey(n), lockInfo[static_cast<size_t>(n)] ? 1 : 0);
    SettingsStore::SetInt(SelectedKey, selectedCharacter);
    // Kept in a static so that it survives this object; without an agent the former name stays.
    if (const CharacterLibraryAgent* agent = Selected()) SelectedCharacterName = agent->nameInLangFile;
}

void CharacterLibrary::OnPause(bool paused) {
    // A paused mobile app may be ended without further notice, so progress is stored now.
    if (paused) Save();
}

void CharacterLibrary::OnDestroy() {
    Save();
    if (LangAdapter* lang = LangAdapter::Existing()) lang->OnLanguageChanged.Unsubscribe(this, &CharacterLibrary::Refresh);
}

void CharacterLibrary::Describe(TypeBuilder<CharacterLibrary>& t) {
    // The balance, lockInfo and initialMaterials are left out, because OnCreate rebuilds them.
    t.Field("whooshValue", &CharacterLibrary::whooshValue)
        .Field("whooshSound", &CharacterLibrary::whooshSound)
        .Field("buyParticle", &CharacterLibrary::buyParticle)
        .Field("characters", &CharacterLibrary::characters)
        .Field("selectedCharacter", &CharacterLibrary::selectedCharacter)
        .Field("circleRadius", &CharacterLibrary::circleRadius)
        .Field("circleWidthMul", &CharacterLibrary::circleWidthMul)
        .Field("switchSpeed", &CharacterLibrary::switchSpeed)
        .Field("fingerSensitivity", &CharacterLibrary::fingerSensitivity)
        .Field("mouseSensitivity", &CharacterLibrary::mouseSensitivity)
        .Field("lockMaterial", &CharacterLibrary::lockMaterial)
        .Field("lockText", &CharacterLibrary::lockText)
        .Field("quiverLine", &CharacterLibrary::quiverLine)
        .Field("bowLine", &CharacterLibrary::bowLine)
        .Field("chestLine", &CharacterLibrary::chestLine)
        .Field("toMapButton", &CharacterLibrary::toMapButton)
        .Field("buyButton", &CharacterLibrary::buyButton)
        .Method("NextCharacter", &CharacterLibrary::NextCharacter)
        .Method("PrevCharacter", &CharacterLibrary::PrevCharacter)
        .Method("BuySelected", &CharacterLibrary::BuySelected);
}

}  // namespace bf
