#pragma once
// The settings screen, from the menu and the pause overlay: every choice is applied at once and
// kept. Sliders for the volumes, the joystick's size, the aim's sensitivity and the crosshair's
// size; buttons that step through the language, the crosshair's colours, the frame rate and the
// text size and the render scale, or switch mute, left-handed play, the battery saver and shadows; on the desktop,
// export and import of the whole progress.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

template <class T>
class TypeBuilder;
class Slider;
class Text;

class SettingsScreen : public Behaviour {
public:
    Ref<Slider> musicVolume, effectsVolume, joystickSize, aimSensitivity, crosshairSize;
    Ref<Text> mute, language, leftHanded, crosshairColors, frameRate, batterySaver, shadows, renderScale, textSize;
    Ref<SceneObject> desktopRow;  // the export and import buttons: only where there is a mouse
    Ref<Text> status;             // what an export or import did
    std::string progressFileName = "bowfront-progress.json";  // in the data folder

    void ToggleMute();
    void NextLanguage();
    void ToggleLeftHanded();
    void NextCrosshairColors();
    void NextFrameRate();
    void ToggleBatterySaver();
    void ToggleShadows();
    void NextRenderScale();
    void NextTextSize();
    void ExportProgress();
    void ImportProgress();
    void Close();

    // The labels and sliders as the choices stand.
    void Refresh();

    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;
    static void Describe(TypeBuilder<SettingsScreen>& t);

private:
    void OnSlider(float);
    void OnLanguageChanged();
    bool refreshing = false;
};

}  // namespace bf
