/*
 * Turns stored points into a level and a bar, and takes in new points while a mission runs. The
 * points are the only thing saved; Load rebuilds the table and the level from them. SpawnXpCrystal
 * throws crystals that later come back through AddXp, which plays the sound, applies the item
 * factor, raises the events and redraws. The end of a mission sets declineXp, which stops crystals
 * and ordinary gains until a resurrection clears it. Bubbles run apart from this, each in its own
 * coroutine.
 */
#include "game/missions/Xp.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/PoolManager.h"
#include "game/missions/GoalBase.h"
#include "game/missions/Inventory.h"
#include "game/services/GAManager.h"
#include "game/ui/EndScreen.h"
#include "game/ui/UIAnimationHelper.h"

namespace bf {

// Each level costs PointsPerLevel more than the one before, and the table holds running totals:
// 1500, 4500, 9000 and so on to 315000 for 20 levels. A negative length gives an empty table.
std::vector<int> Xp::FillXpTable(int maxLevel) {
    std::vector<int> table(static_cast<size_t>(std::max(maxLevel, 0)));
    int sum = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        sum += PointsPerLevel * static_cast<int>(i + 1);
        table[i] = sum;
    }
    return table;
}

// Relies on ascending thresholds. Reaching one exactly already counts: 1499 points are level 1,
// 1500 are level 2. From 315000 on, the full table gives level 21.
int Xp::CalculateCurrentLevel(const std::vector<int>& table, int points) {
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] > points) return static_cast<int>(i) + 1;
    return static_cast<int>(table.size()) + 1;
}

int Xp::NextThreshold() const {
    if (xpTable.empty()) return 0;
    // Level 21 would point at index 20 of a 20-entry table, so the index is held at 19 and the bar
    // goes on showing 315000.
    const size_t i = std::min(static_cast<size_t>(std::max(level - 1, 0)), xpTable.size() - 1);
    return xpTable[i];
}

float Xp::Fill() const {
    const int count = static_cast<int>(xpTable.size());
    if (count == 0 || level > count) return 1;  // past the table the bar stays full
    const float top = static_cast<float>(xpTable[static_cast<size_t>(level - 1)]);
    const float bottom = level >= 2 ? static_cast<float>(xpTable[static_cast<size_t>(level - 2)]) : 0.0f;
    // With 3000 points at level 2 the bounds are 1500 and 4500, so the bar is half full.
    return std::clamp((static_cast<float>(value) - bottom) / (top - bottom), 0.0f, 1.0f);
}

void Xp::OnCreate() {
    if (valueText) valueTextAnimationHelper.Reset(valueText->GetComponent<UIAnimationHelper>());
    source.Reset(GetComponent<AudioSource>());
    me.Reset(GetComponent<Image>());
    cam.Reset(Camera::Main());
    Instance.Reset(this);
    Inventory::SettingsCleared.Subscribe(this, &Xp::Load);
    // Comes after the references above are set, because Load ends in UpdateView, which draws
    // through them.
    Load();
}

void Xp::OnStart() {
    if (GoalBase* goal = GoalBase::Instance.Get()) {
        goal->MissionCompleted.Subscribe(this, &Xp::Hide);
        goal->MissionFailed.Subscribe(this, &Xp::Hide);
    }
    if (EndScreen* end = EndScreen::Instance.Get()) end->Resurrected.Subscribe(this, &Xp::Show);
}

void Xp::Load() {
    // A negative stored value (a damaged store) reads as none.
    value = std::max(SettingsStore::GetInt(Key, 0), 0);
    xpTable = FillXpTable(TableLength);
    // Goes straight to the level the points deserve and raises no LevelUp, so loading does not
    // count as progress.
    level = CalculateCurrentLevel(xpTable, value);
    UpdateView();
}

void Xp::Save() const {
    SettingsStore::SetInt(Key, value);
    SettingsStore::Save();
}

void Xp::OnPause(bool paused) {
    if (paused) Save();
}

void Xp::OnDestroy() {
    Save();
    Inventory::SettingsCleared.Unsubscribe(this, &Xp::Load);
    // Instance is cleared only while it still points here, so another Xp that has taken it over
    // keeps it.
    if (Instance.Get() == this) Instance.Reset();
}

void Xp::AddXp(int baseValue, bool bonusGrant) {
    if (declineXp && !bonusGrant) return;
    if (AudioSource* s = source.Get()) {
        // The constant is the twelfth root of two, one semitone. At half a semitone per gain, 24
        // quick gains raise the pitch by about an octave, less what Update takes back in between.
        s->pitch *= std::pow(1.0594631f, semitonePerScore);
        s->Play();
    }
    // No live effect gives a factor of 1, one gives 2, two give 3. The sum is formed in 64 bits so
    // that it can be clamped before it overflows an int.
    const long long gain = static_cast<long long>(baseValue) * (Inventory::LiveEffectCount(ItemEffect::DoubleXp) + 1);
    const long long total = std::clamp(static_cast<long long>(value) + gain, 0LL, static_cast<long long>(INT_MAX));
    // Measured after the clamp, so listeners hear what was really added: 5 points on top of
    // INT_MAX - 1 report 1.
    const int added = static_cast<int>(total - value);
    value = static_cast<int>(total);
    // Raised before the level test below: a listener sees the new Value() but still the old
    // Level().
    XpChanged.Invoke(added);
    // One level per gain at most; past the table no level-up is left to fire.
    if (level <= static_cast<int>(xpTable.size()) && value >= xpTable[static_cast<size_t>(level - 1)]) {
        ++level;
        if (GAManager::Instance.Alive()) GAManager::Instance->SendEvent("Level_up_" + std::to_string(level));
        LevelUp.Invoke(level);
    }
    UpdateView();
}

void Xp::UpdateView() {
    if (Text* text = valueText.Get()) text->text = std::to_string(value) + "/" + std::to_string(NextThreshold());
    if (UIAnimationHelper* helper = valueTextAnimationHelper.Get()) helper->Pulse(true);
    if (Image* fill = fillImage.Get()) fill->fillAmount = Fill();
    if (Image* badge = me.Get(); badge && !levelSprites.empty())
        badge->sprite = levelSprites[std::min(static_cast<size_t>(std::max(level - 1, 0)), levelSprites.size() - 1)];
}

void Xp::Update() {
    // The pitch sinks by a factor per second, not by a fixed amount, so the frame rate does not
    // matter: with a fall time of 1, half a second divides it by about 1.41 in however many steps.
    AudioSource* s = source.Get();
    if (!s) return;
    // A fall time of 0 drops the pitch to the floor at once.
    s->pitch = pitchOctaveDownTime > 0 ? s->pitch / std::pow(2.0f, Time::deltaTime / pitchOctaveDownTime) : minPitch;
    if (s->pitch < minPitch) s->pitch = minPitch;
}

void Xp::SpawnXpCrystal(const Vector3& particlePos, int count) {
    // Tested at the throw as well as in AddXp, so no new crystals appear once points are declined.
    if (declineXp || !XpCrystal) return;
    for (int i = 0; i < count; ++i) PoolManager::Create(XpCrystal, particlePos, QuaternionIdentity);
}

void Xp::Hide() {
    declineXp = true;
    if (UIAnimationHelper* helper = GetComponent<UIAnimationHelper>()) helper->Show();
}

void Xp::Show() {
    declineXp = false;
    if (UIAnimationHelper* helper = GetComponent<UIAnimationHelper>()) helper->Hide();
}

void Xp::SpawnBubble(const Vector3& particlePos, Color color, BubbleType type) {
    if (!bubbleTemplate) return;
    // x is dropped to put the bubble on the plane x = 0, whatever side the gain came from.
    const Vector3 p(0, particlePos.y, particlePos.z);
    Vector3 towardsCamera(0);
    if (Camera* c = cam ? cam.Get() : Camera::Main()) {
        const Vector3 d = c->GetTransform().Position() - p;
        // Normalizing a zero vector would give NaN, so a camera right at the point adds no offset.
        if (glm::length(d) > 1e-6f) towardsCamera = glm::normalize(d);
    }
    const Vector3 start = p + 2.0f * towardsCamera;
    SceneObject* bubble = PoolManager::Create(bubbleTemplate, start, QuaternionIdentity);
    if (!bubble) return;
    SpriteRenderer* renderer = bubble->FindInChildren<SpriteRenderer>();
    if (!renderer) return;
    const size_t index = static_cast<size_t>(type);
    renderer->sprite = index < bubbleSprites.size() ? bubbleSprites[index] : nullptr;
    renderer->color = color;
    // A bubble reused from the pool may still have the end scale of its last run.
    bubble->GetTransform().SetLocalScale(Vector3(1));
    StartRoutine(Bubbling(renderer, &bubble->GetTransform(), start));
}

Coroutine Xp::Bubbling(Ref<SpriteRenderer> renderer, Ref<Transform> root, Vector3 start) {
    float i = 0;
    const Vector3 end = start + Vector3(0, 1, 0) * bubbleUpApmlitude;
    Color from = renderer ? renderer->color : Color::white;
    // The fade starts opaque, whatever alpha the caller's colour had.
    from.a = 1;
    Color to = from;
    to.a = 0;
    co_await NextFrame{};
    while (true) {
        Transform* t = root.Get();
        SpriteRenderer* r = renderer.Get();
        // Checked again after every wait, since the bubble can be destroyed while the coroutine
        // sleeps.
        if (!t || !r) co_return;
        // A bubble time of 0 ends the bubble on its first frame.
        i += bubbleTime > 0 ? Time::deltaTime / bubbleTime : 1.0f;
        // i may run past 1 on the last frame; k does not, so the bubble ends exactly at its goal.
        // Halfway with the default values it is 0.5 m up, at scale 1.25 and half transparent.
        const float k = std::clamp(i, 0.0f, 1.0f);
        t->SetPosition(glm::mix(start, end, k));
        t->SetLocalScale(Vector3(1 + (bubbleEndScale - 1) * k));
        r->color = Lerp(from, to, k);
        if (i >= 1) break;
        co_await NextFrame{};
    }
    if (Transform* t = root.Get()) PoolManager::Erase(&t->Owner());
}

void Xp::Describe(TypeBuilder<Xp>& t) {
    t.Field("valueText", &Xp::valueText)
        .Field("fillImage", &Xp::fillImage)
        .Field("levelSprites", &Xp::levelSprites)
        .Field("bubbleSprites", &Xp::bubbleSprites)
        .Field("bubbleTemplate", &Xp::bubbleTemplate)
        .Field("bubbleTime", &Xp::bubbleTime)
        .Field("bubbleEndScale", &Xp::bubbleEndScale)
        .Field("bubbleUpApmlitude", &Xp::bubbleUpApmlitude)
        .Field("XpCrystal", &Xp::XpCrystal)
        .Field("force", &Xp::force)
        .Field("timeToCollect", &Xp::timeToCollect)
        .Field("collectSpeed", &Xp::collectSpeed)
        .Field("minPitch", &Xp::minPitch)
        .Field("pitchOctaveDownTime", &Xp::pitchOctaveDownTime)
        .Field("semitonePerScore", &Xp::semitonePerScore)
        .Method("Show", &Xp::Show)
        .Method("Hide", &Xp::Hide);
}

}  // namespace bf
