#pragma once
// The player's own choices (sound, language, controls, crosshair, frame rate, shadows, render
// scale, text size), kept in the settings store under keys of our own ("bowfront.settings.*") and applied at
// once. Every value is clamped to its range on reading, so a stored value out of range or of
// another type reads as the nearest sound one.
#include <span>
#include <string>

#include "engine/core/Event.h"

namespace bf {

class PlayerSettings {
public:
    static constexpr const char* kPrefix = "bowfront.settings.";
    static constexpr int kDeviceLanguage = -1;
    static constexpr int kDisplayRate = -1;

    float musicVolume = 0.8f;    // 0..1
    float effectsVolume = 1;     // 0..1
    bool muted = false;
    int language = kDeviceLanguage;  // or a LangAdapter::Language
    bool leftHanded = false;     // aim with the left thumb, walk with the right
    float joystickSize = 1;      // times the joystick's size in the scene, 0.75..1.5
    float aimSensitivity = 1;    // times the crosshair's sensitivity, 0.5..2
    float crosshairSize = 1;     // times the crosshair's size, 0.75..1.5
    int crosshairColors = 0;     // 0: the game's own, 1: safe for colour-vision deficiencies
    int frameRate = 60;          // 30, 60 or kDisplayRate
    bool batterySaver = false;   // caps at 30 and halves the shadow resolution
    bool shadows = true;
    float renderScale = 1;       // the 3-D view's part of the screen's pixels: 1, 0.75 or 0.5
    int textSize = 0;            // 0 normal, 1 large

    // One stored value: its key after the prefix, its kind and range.
    struct Field {
        const char* name;
        bool isFloat;
        float min, max;
    };
    static std::span<const Field> Fields();

    // The choices in force, read from the store on first use.
    static PlayerSettings& Current();
    // Reads the store again (after an import, or a test's fresh folder).
    static void Reload();
    // Writes every choice, commits the store, applies them and tells the listeners.
    static void Commit(const PlayerSettings& changed);
    // Engine-wide effects: mixer groups, frame rate, shadows, render scale, text size.
    static void Apply();
    // The frame rate a window aims for, battery saver included.
    int EffectiveFrameRate() const;
    // Text size factor for every label.
    float TextScale() const { return textSize == 1 ? 1.25f : 1.0f; }

    // Raised after every Commit (scene pieces: the joystick, the crosshair, the language).
    static inline Event<> Changed;

    bool operator==(const PlayerSettings&) const = default;

private:
    static PlayerSettings Load();
};

}  // namespace bf
