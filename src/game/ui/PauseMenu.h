#pragma once
// A mission's pause: Escape, the phone's back key or the HUD's pause button open the overlay
// (resume, restart, menu, settings); game time stops, play's sounds are held and the music goes
// on softer. A lost focus pauses the same way, so that coming back shows the overlay rather than
// play under the player's thumb. Never over the curtain or a screen that blocks the pause.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

template <class T>
class TypeBuilder;
class CustomJoystick;
class Player;

class PauseMenu : public Behaviour {
public:
    Ref<SceneObject> overlay;         // shown while paused
    Ref<SceneObject> pauseButton;     // the HUD's button, hidden while paused
    Ref<SceneObject> settingsScreen;  // opened over the overlay
    float musicScale = 0.35f;         // the music's volume behind the overlay, times its own
    std::string menuScene = "Menu";

    static inline Ref<PauseMenu> Instance;

    bool Paused() const { return paused; }
    // No screen blocks the pause and the curtain (if any) is fully open.
    static bool CanPause();

    void Pause();
    void Resume();
    void TogglePause();
    // Both through the curtain, with game time running again.
    void Restart();
    void BackToMenu();
    void OpenSettings();

    void OnCreate() override;
    void OnDestroy() override;
    void Update() override;
    void OnPause(bool appPaused) override;
    static void Describe(TypeBuilder<PauseMenu>& t);

private:
    // Game time, play's sounds and the archer's controls back as they were.
    void Unfreeze();
    void LoadBehindCurtain(const std::string& scene);

    bool paused = false;
    bool pauseWhenAllowed = false;  // the focus went while the curtain was moving
    float timeScaleBefore = 1;
    Ref<Player> heldPlayer;
    Ref<CustomJoystick> heldJoystick;
};

}  // namespace bf
