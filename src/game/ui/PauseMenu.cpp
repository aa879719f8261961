/*
 * Freezes the mission and brings it back. Pause stops game time, holds the sounds and switches off
 * the controls, noting what it changed; Unfreeze restores from those notes. Pausing is allowed
 * only when nothing blocks it and the curtain is fully open, and a request from the app that comes
 * too early waits in pauseWhenAllowed for Update. Leaving for another scene resumes first, then
 * goes through the curtain.
 */
#include "game/ui/PauseMenu.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"
#include "game/player/CustomJoystick.h"
#include "game/player/Player.h"
#include "game/ui/BackClosable.h"
#include "game/ui/BlocksPause.h"
#include "game/ui/Curtain.h"

namespace bf {

bool PauseMenu::CanPause() {
    if (BlocksPause::Any()) return false;
    const Curtain* curtain = Curtain::Instance.Get();
    // A scene without a curtain counts as uncovered.
    return !curtain || curtain->FullyOpen();
}

void PauseMenu::OnCreate() {
    Instance.Reset(this);
    if (SceneObject* o = overlay.Get()) o->SetActive(false);
    if (SceneObject* s = settingsScreen.Get()) s->SetActive(false);
}

void PauseMenu::OnDestroy() {
    // The time scale and the audio groups outlive this object, so destroying it while paused would
    // leave what follows frozen and muted.
    if (paused) Unfreeze();
}

void PauseMenu::Pause() {
    // Any attempt uses up the waiting request, even one refused below.
    pauseWhenAllowed = false;
    if (paused || !CanPause()) return;
    paused = true;
    // The scale in force is kept, so a slowed game resumes slowed and not at 1.
    timeScaleBefore = Time::timeScale;
    Time::timeScale = 0;
    if (AudioSystem* audio = AudioSystem::Instance()) {
        audio->SetGroupHeld(AudioGroup::Effects, true);
        audio->SetGroupScale(AudioGroup::Music, musicScale);
    }
    // The fingers that tap the overlay must not aim or walk the archer.
    if (Player* player = Player::Instance(); player && player->Enabled()) {
        player->SetEnabled(false);
        heldPlayer.Reset(player);
    }
    if (CustomJoystick* stick = Owner().GetScene().FindFirst<CustomJoystick>(); stick && stick->Enabled()) {
        stick->Cancel();
        stick->SetEnabled(false);
        heldJoystick.Reset(stick);
    }
    if (SceneObject* o = overlay.Get()) o->SetActive(true);
    if (SceneObject* b = pauseButton.Get()) b->SetActive(false);
}

// The part of resuming that touches no panels, so OnDestroy can use it too. The held references
// are emptied so that a later pause starts without old ones.
void PauseMenu::Unfreeze() {
    paused = false;
    Time::timeScale = timeScaleBefore;
    if (AudioSystem* audio = AudioSystem::Instance()) {
        audio->SetGroupHeld(AudioGroup::Effects, false);
        audio->SetGroupScale(AudioGroup::Music, 1);
    }
    if (Player* player = heldPlayer.Get()) player->SetEnabled(true);
    if (CustomJoystick* stick = heldJoystick.Get()) stick->SetEnabled(true);
    heldPlayer.Reset(nullptr);
    heldJoystick.Reset(nullptr);
}

void PauseMenu::Resume() {
    if (!paused) return;
    if (SceneObject* s = settingsScreen.Get()) s->SetActive(false);
    if (SceneObject* o = overlay.Get()) o->SetActive(false);
    if (SceneObject* b = pauseButton.Get()) b->SetActive(true);
    Unfreeze();
}

void PauseMenu::TogglePause() {
    if (paused) Resume();
    else Pause();
}

void PauseMenu::LoadBehindCurtain(const std::string& scene) {
    // Must come first: at time scale 0 the curtain would never arrive and the load would never
    // run. It also enables the player again, which is why the player is switched off once more
    // below.
    Resume();
    // The curtain runs on game time; the archer stays still under it.
    if (Player* player = Player::Instance(); player && player->Enabled()) {
        player->SetEnabled(false);
        heldPlayer.Reset(player);
    }
    Curtain* curtain = Curtain::Instance.Get();
    // A curtain already closed or closing would ignore Close and its callback, so the scene is
    // loaded directly.
    if (!curtain || !curtain->Opened()) {
        SceneManager::LoadScene(scene);
        return;
    }
    curtain->Close(Curtain::DefaultTime, [scene] { SceneManager::LoadScene(scene); });
}

void PauseMenu::Restart() { LoadBehindCurtain(SceneManager::ActiveSceneName()); }

void PauseMenu::BackToMenu() { LoadBehindCurtain(menuScene); }

void PauseMenu::OpenSettings() {
    if (SceneObject* s = settingsScreen.Get()) s->SetActive(true);
}

void PauseMenu::Update() {
    if (pauseWhenAllowed && !paused) {
        // A blocker cancels the waiting request, so no pause springs up once it goes; a moving
        // curtain only delays it.
        if (BlocksPause::Any()) pauseWhenAllowed = false;
        else if (CanPause()) Pause();
    }
    if (!BackClosable::BackPressed()) return;
    // The innermost panel first (settings over the overlay); the overlay itself resumes.
    if (BackClosable::CloseInnermost()) return;
    TogglePause();
}

void PauseMenu::OnPause(bool appPaused) {
    // Coming back to the app does not resume: the overlay stays until the player leaves it.
    if (!appPaused || paused) return;
    if (CanPause()) Pause();
    else if (!BlocksPause::Any()) pauseWhenAllowed = true;
}

void PauseMenu::Describe(TypeBuilder<PauseMenu>& t) {
    t.Field("overlay", &PauseMenu::overlay)
        .Field("pauseButton", &PauseMenu::pauseButton)
        .Field("settingsScreen", &PauseMenu::settingsScreen)
        .Field("musicScale", &PauseMenu::musicScale)
        .Field("menuScene", &PauseMenu::menuScene)
        .Method("Pause", &PauseMenu::Pause)
        .Method("Resume", &PauseMenu::Resume)
        .Method("TogglePause", &PauseMenu::TogglePause)
        .Method("Restart", &PauseMenu::Restart)
        .Method("BackToMenu", &PauseMenu::BackToMenu)
        .Method("OpenSettings", &PauseMenu::OpenSettings);
}

}  // namespace bf
