/*
 * Plays one announcement at a time as a coroutine that animates the band, title, outline and
 * description. Game events and a delayed start call feed Announce, which resets the view, stops
 * the running routine, settles its pending callback and starts a new one. `previousCallback` holds
 * the callback only until it has run, so an announcement that is cut short still delivers it once.
 * OnStart must have stored the title's position before the shake uses it.
 */
#include "game/ui/Announcer.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/SmartInvoke.h"
#include "game/core/Sound.h"
#include "game/localization/LangAdapter.h"
#include "game/missions/GoalBase.h"
#include "game/missions/Inventory.h"
#include "game/missions/Item.h"
#include "game/missions/Quest.h"
#include "game/missions/QuestView.h"
#include "game/missions/Xp.h"
#include "game/ui/EndScreen.h"
#include "game/ui/TimedProgress.h"

namespace bf {
namespace {

constexpr float kStartDelay = 1;  // seconds of game time before the mission or new item is named
constexpr const char* kMenuScene = "Menu";

// A missing entry reads as empty text, so the announcement still plays, with that line blank.
std::string Find(std::string_view category, std::string_view entry) {
    return LangAdapter::FindEntry(category, entry).value_or("");
}

}  // namespace

// Without a full stop, find gives npos and substr returns the whole text.
std::string Announcer::FirstSentence(const std::string& text) { return text.substr(0, text.find('.')); }

// Spaces around the number have to be part of the language entries, since nothing is added here.
std::string Announcer::LevelUpText(int level) {
    return Find("Gameplay", "LevelUp_start") + std::to_string(level) + Find("Gameplay", "LevelUp_end");
}

void Announcer::OnCreate() {
    canvasScaler.Reset(FindInParents<CanvasScaler>(true));
    source.Reset(GetComponent<AudioSource>());
    opacityColor = {1, 1, 1, 0};
    Instance.Reset(this);
    // Hides whatever the scene was saved with, so nothing shows before the first announcement.
    ResetView();
}

void Announcer::OnStart() {
    // The announcer may be gone before the delay ends; the Ref then reads null and the call does
    // nothing.
    Ref<Announcer> self(this);
    SmartInvoke::Invoke(
        [self] {
            if (Announcer* a = self.Get()) a->AnnounceStart();
        },
        kStartDelay, "");
    // The title's resting place, taken before any shake can have moved it.
    if (const Text* title = titleText.Get()) titlePos = title->GetTransform().Position();
    // Each source is kept in a Ref so that OnDestroy unsubscribes from the same object it
    // subscribed to, even if the static Instance has changed by then. A source that is absent here
    // is skipped, and its events announce nothing.
    xp = Xp::Instance;
    if (Xp* x = xp.Get()) x->LevelUp.Subscribe(this, &Announcer::OnLevelUp);
    goal = GoalBase::Instance;
    if (GoalBase* g = goal.Get()) {
        g->MissionCompleted.Subscribe(this, &Announcer::OnMissionCompleted);
        g->MissionFailed.Subscribe(this, &Announcer::OnMissionFailed);
    }
    endScreen = EndScreen::Instance;
    if (EndScreen* e = endScreen.Get()) e->Resurrected.Subscribe(this, &Announcer::OnResurrected);
}

void Announcer::OnDestroy() {
    if (Xp* x = xp.Get()) x->LevelUp.Unsubscribe(this, &Announcer::OnLevelUp);
    if (GoalBase* g = goal.Get()) {
        g->MissionCompleted.Unsubscribe(this, &Announcer::OnMissionCompleted);
        g->MissionFailed.Unsubscribe(this, &Announcer::OnMissionFailed);
    }
    if (EndScreen* e = endScreen.Get()) e->Resurrected.Unsubscribe(this, &Announcer::OnResurrected);
    // Clears the static only if it still points here, so an announcer that has registered since
    // keeps its place.
    if (Instance.Get() == this) Instance.Reset();
}

void Announcer::AnnounceStart() {
    if (SceneManager::ActiveSceneName() == kMenuScene) {
        Inventory* inventory = Inventory::Instance();
        const Item* item = inventory ? inventory->GetRecentlyUnlockedItem() : nullptr;
        // In the menu, silence is normal: there is a title only when an item was recently
        // unlocked.
        if (!item) return;
        Announce(Find("Gameplay", "NewItem"), FirstSentence(Find(item->descCategoryName, item->descEntryName)),
                 newItemColor, nullptr);
        return;
    }
    const Quest* quest = QuestView::currentQuest;
    if (!quest) return;
    // The description's entry is the mission's name plus "_desc": a quest named "Raid" would need
    // "Raid" and "Raid_desc" in "Missions".
    Announce(Find("Missions", quest->missionName), Find("Missions", quest->missionName + "_desc"),
             missionStartAnnounceColor, nullptr);
}

void Announcer::OnLevelUp(int level) {
    Announce(Find("Gameplay", "LevelUp"), LevelUpText(level), levelUpAnnounceColor, nullptr);
}

void Announcer::OnMissionCompleted() {
    Announce(Find("Gameplay", "MissionComplete"), "", missionCompleteColor, nullptr);
}

void Announcer::OnMissionFailed() {
    // The end screen is looked up when the callback runs, not when the mission fails. With the
    // header's default times that is about 0.35 + 0.5 = 0.85 seconds later, or sooner if another
    // announcement cuts in.
    Announce(Find("Gameplay", "Death"), "", deathAnnounceColor, [] {
        if (EndScreen* end = EndScreen::Instance.Get()) end->ShowStats();
    });
}

void Announcer::OnResurrected() { Announce(Find("Gameplay", "ExtraLife"), "", extraLifeColor, nullptr); }

void Announcer::PlayImpactSound() {
    // A random value goes with each play; without a source or a sound the announcement is silent.
    if (AudioSource* s = source.Get(); s && impactSound) impactSound->Play(*s, ScreenRandom().Value());
}

// Puts the view in the state the animation starts from: texts transparent, title at its largest,
// outline black, band empty. An announcement stopped halfway leaves these values anywhere, so each
// new one begins here.
void Announcer::ResetView() {
    if (Text* title = titleText.Get()) {
        title->color = opacityColor;
        title->GetTransform().SetLocalScale(Vector3(titleMaxScale));
    }
    if (Outline* outline = titleOutline.Get()) outline->effectColor = Color::black;
    if (Text* desc = descText.Get()) desc->color = opacityColor;
    // A finished announcement leaves the band transparent but still full; unless emptied, it would
    // show at full width as soon as it gets a new colour.
    if (Image* band = backgroundImage.Get()) band->fillAmount = 0;
}

void Announcer::Announce(std::string title, std::string desc, Color color, Action callback) {
    ResetView();
    if (Image* band = backgroundImage.Get()) band->color = color;
    if (Text* t = titleText.Get()) t->text = std::move(title);
    if (Text* d = descText.Get()) d->text = std::move(desc);
    // Two routines would fight over the same texts and colours, so the old one stops first.
    if (announcing) StopRoutine(announceRoutine);
    announcing = false;
    // The replaced announcement's callback has not run yet: it runs now, before this one starts.
    if (previousCallback) {
        // Moved to a local and cleared before the call, so that an Announce made from inside the
        // callback does not find it and run it again.
        Action replaced = std::move(previousCallback);
        previousCallback = nullptr;
        replaced();
    }
    // A copy stays here for a possible replacement, while the routine gets its own by move.
    previousCallback = callback;
    announcing = true;
    announceRoutine = StartRoutine(Announcement(std::move(callback)));
    // If no routine started, none will clear the flag at its end.
    if (!announceRoutine) announcing = false;
}

// The phases run in sequence, each driving `i` from 0 to 1 over its own time. The last step of
// every phase is drawn with the finished value before the loop breaks. Any of the view's parts may
// be missing; the timing and the callback are unaffected.
Coroutine Announcer::Announcement(Action callback) {
    Image* band = backgroundImage.Get();
    Text* title = titleText.Get();
    Text* desc = descText.Get();
    Outline* outline = titleOutline.Get();
    PlayImpactSound();
    float i = 0;
    co_await NextFrame{};
    // The band wipes in and the title shrinks into place.
    for (;;) {
        i = AdvanceProgress(i, Time::deltaTime, splashTime);
        if (band) band->fillAmount = Clamp01(i);
        if (title) {
            title->color = Lerp(opacityColor, Color::white, i);
            // With a maximum scale of 3, the title is at scale 2 halfway through.
            title->GetTransform().SetLocalScale(Vector3(Lerp(titleMaxScale, 1.0f, i)));
        }
        if (i >= 1) break;
        co_await NextFrame{};
    }
    i = 0;
    co_await NextFrame{};
    // The outline flashes and the title shakes; the callback runs as the flash ends.
    const float relative = canvasScaler ? ExtensionMethods::GetRelative4K(*canvasScaler) : 1.0f;
    for (;;) {
        i = AdvanceProgress(i, Time::deltaTime, flashTime);
        const float s = SwellOf(i);
        if (outline) outline->effectColor = Lerp(Color::black, Color::white, s);
        // A new random direction each frame. The offset is added to the stored resting place, not
        // to the current position, so the shakes do not add up to a drift. A radius of 10 at a
        // relative scale of 0.5 gives 5 units when `s` is 1.
        const float a = ScreenRandom().Range(0.0f, 2 * Pi);
        if (title)
            title->GetTransform().SetPosition(titlePos + Vector3(std::cos(a), std::sin(a), 0) *
                                                             Lerp(0.0f, shakeRadius * relative, s));
        if (i >= 1) {
            // Cleared before the call, so an announcement that arrives during the callback or the
            // remaining fades does not run it a second time.
            previousCallback = nullptr;
            if (callback) callback();
            break;
        }
        co_await NextFrame{};
    }
    i = 0;
    co_await NextFrame{};
    for (;;) {
        i = AdvanceProgress(i, Time::deltaTime, fadeInTime);
        if (desc) desc->color = Lerp(opacityColor, Color::white, i);
        if (i >= 1) break;
        co_await NextFrame{};
    }
    co_await PauseFor(delayTime);
    // The fade keeps the band's red, green and blue and lowers only its alpha, so the colour does
    // not shift on the way out.
    const Color bandStart = band ? band->color : Color::clear;
    const Color bandEnd{bandStart.r, bandStart.g, bandStart.b, 0};
    i = 0;
    for (;;) {
        i = AdvanceProgress(i, Time::deltaTime, fadeOutTime);
        if (title) title->color = Lerp(Color::white, opacityColor, i);
        if (desc) desc->color = Lerp(Color::white, opacityColor, i);
        if (band) band->color = Lerp(bandStart, bandEnd, i);
        if (i >= 1) break;
        co_await NextFrame{};
    }
    // Reached only by a routine that ran to its end; for a stopped one, Announce resets the flag
    // itself.
    announcing = false;
    announceRoutine = {};
}

void Announcer::Describe(TypeBuilder<Announcer>& t) {
    t.Field("backgroundImage", &Announcer::backgroundImage)
        .Field("titleText", &Announcer::titleText)
        .Field("titleOutline", &Announcer::titleOutline)
        .Field("descText", &Announcer::descText)
        .Field("missionStartAnnounceColor", &Announcer::missionStartAnnounceColor)
        .Field("levelUpAnnounceColor", &Announcer::levelUpAnnounceColor)
        .Field("deathAnnounceColor", &Announcer::deathAnnounceColor)
        .Field("missionCompleteColor", &Announcer::missionCompleteColor)
        .Field("extraLifeColor", &Announcer::extraLifeColor)
        .Field("newItemColor", &Announcer::newItemColor)
        .Field("impactSound", &Announcer::impactSound)
        .Field("splashTime", &Announcer::splashTime)
        .Field("titleMaxScale", &Announcer::titleMaxScale)
        .Field("shakeRadius", &Announcer::shakeRadius)
        .Field("flashTime", &Announcer::flashTime)
        .Field("fadeInTime", &Announcer::fadeInTime)
        .Field("delayTime", &Announcer::delayTime)
        .Field("fadeOutTime", &Announcer::fadeOutTime);
}

}  // namespace bf
