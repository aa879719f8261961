/*
 * Shows the player's choices on sliders and labels and writes each change back.
 * PlayerSettings::Current() is the source for both directions: a slider or button copies it, edits
 * the copy and commits that, and Refresh() rebuilds the whole display from it. Buttons that change
 * a choice end in Refresh(); sliders do not, since the moved one already shows its value. A
 * language change refreshes too, because most labels take their words from the localization
 * entries. Export and import go through ProgressFile instead and report in the status label.
 */
#include "game/ui/SettingsScreen.h"

#include <cmath>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/platform/DataFolder.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerSettings.h"
#include "game/core/ProgressFile.h"
#include "game/localization/LangAdapter.h"

namespace bf {
namespace {

// A missing entry gives an empty text, so the label goes blank and nothing fails.
std::string Entry(std::string_view name) { return LangAdapter::FindEntry("Settings", name).value_or(""); }

std::string OnOff(bool on) { return Entry(on ? "On" : "Off"); }

// Each language by its own name, so that a player lost in a foreign one finds his way back.
constexpr std::string_view kLanguageNames[] = {"English", "Русский", "한국어", "Español"};

void SetLabel(const Ref<Text>& label, std::string value) {
    if (Text* t = label.Get()) t->text = std::move(value);
}

}  // namespace

void SettingsScreen::OnCreate() {
    // All five share one handler, which reads every slider and so need not know which one moved.
    for (Ref<Slider>* s : {&musicVolume, &effectsVolume, &joystickSize, &aimSensitivity, &crosshairSize})
        if (Slider* slider = s->Get()) slider->onValueChanged.Subscribe(this, &SettingsScreen::OnSlider);
    if (LangAdapter* lang = LangAdapter::Instance()) lang->OnLanguageChanged.Subscribe(this, &SettingsScreen::OnLanguageChanged);
}

void SettingsScreen::OnDestroy() {
    // Undoes the subscription of OnCreate, with the same object and method.
    if (LangAdapter* lang = LangAdapter::Existing()) lang->OnLanguageChanged.Unsubscribe(this, &SettingsScreen::OnLanguageChanged);
}

// Each opening wipes the message of an earlier export or import and looks afresh whether a mouse
// is there.
void SettingsScreen::OnEnable() {
    if (SceneObject* row = desktopRow.Get()) row->SetActive(Input::MousePresent());
    SetLabel(status, "");
    Refresh();
}

void SettingsScreen::OnLanguageChanged() { Refresh(); }

void SettingsScreen::Refresh() {
    const PlayerSettings& s = PlayerSettings::Current();
    // While this is set OnSlider returns at once. Otherwise a change reported after the first
    // slider was loaded would commit the old values still standing on the other four over the
    // stored choices.
    refreshing = true;
    auto set = [](const Ref<Slider>& r, float v) {
        if (Slider* slider = r.Get()) slider->SetValueSilently(v);
    };
    set(musicVolume, s.musicVolume);
    set(effectsVolume, s.effectsVolume);
    set(joystickSize, s.joystickSize);
    set(aimSensitivity, s.aimSensitivity);
    set(crosshairSize, s.crosshairSize);
    refreshing = false;
    SetLabel(mute, OnOff(s.muted));
    // A negative value means the device's language. The 4 is the length of kLanguageNames and
    // keeps the index inside it (5 would show the name at 1), so it has to change together with
    // the list.
    SetLabel(language, s.language < 0 ? Entry("DeviceLanguage") : std::string(kLanguageNames[s.language % 4]));
    SetLabel(leftHanded, OnOff(s.leftHanded));
    SetLabel(crosshairColors, Entry(s.crosshairColors == 1 ? "ColorsSafe" : "ColorsStandard"));
    SetLabel(frameRate, s.frameRate == PlayerSettings::kDisplayRate ? Entry("DisplayRate") : std::to_string(s.frameRate));
    SetLabel(batterySaver, OnOff(s.batterySaver));
    SetLabel(shadows, OnOff(s.shadows));
    // Rounded rather than cut, so that a product a hair under 75 still reads 75 %.
    SetLabel(renderScale, std::to_string(static_cast<int>(std::lround(s.renderScale * 100))) + " %");
    SetLabel(textSize, Entry(s.textSize == 1 ? "TextLarge" : "TextNormal"));
}

void SettingsScreen::OnSlider(float) {
    if (refreshing) return;
    PlayerSettings s = PlayerSettings::Current();
    // A slider that is not set leaves v untouched, and its setting keeps the current value through
    // the commit.
    auto read = [](const Ref<Slider>& r, float& v) {
        if (const Slider* slider = r.Get()) v = slider->Value();
    };
    read(musicVolume, s.musicVolume);
    read(effectsVolume, s.effectsVolume);
    read(joystickSize, s.joystickSize);
    read(aimSensitivity, s.aimSensitivity);
    read(crosshairSize, s.crosshairSize);
    PlayerSettings::Commit(s);
}

namespace {

// The path of every button that changes a choice: copy, edit, commit, redraw. Refresh() reads
// Current() again and not s, so the labels show what is in force.
template <class F>
void Change(SettingsScreen& screen, F change) {
    PlayerSettings s = PlayerSettings::Current();
    change(s);
    PlayerSettings::Commit(s);
    screen.Refresh();
}

}  // namespace

void SettingsScreen::ToggleMute() { Change(*this, [](PlayerSettings& s) { s.muted = !s.muted; }); }

// Counts -1, 0, 1 and on to kLanguageCount - 1, then returns to -1; a stored value past the end
// returns there too.
void SettingsScreen::NextLanguage() {
    // Device language, then the four in their order.
    Change(*this, [](PlayerSettings& s) { s.language = s.language >= LangAdapter::kLanguageCount - 1 ? -1 : s.language + 1; });
    // Called after the commit, when the new choice is already in the settings.
    LangAdapter::SetSystemLanguage();
}

void SettingsScreen::ToggleLeftHanded() { Change(*this, [](PlayerSettings& s) { s.leftHanded = !s.leftHanded; }); }

void SettingsScreen::NextCrosshairColors() {
    // Swaps 0 and 1, so it relies on the setting being one of the two; Refresh() labels 1 as
    // ColorsSafe.
    Change(*this, [](PlayerSettings& s) { s.crosshairColors = 1 - s.crosshairColors; });
}

// Goes 30, 60, kDisplayRate and back to 30; a value outside these steps also leads to 30.
void SettingsScreen::NextFrameRate() {
    Change(*this, [](PlayerSettings& s) {
        s.frameRate = s.frameRate == 30 ? 60 : s.frameRate == 60 ? PlayerSettings::kDisplayRate : 30;
    });
}

void SettingsScreen::ToggleBatterySaver() { Change(*this, [](PlayerSettings& s) { s.batterySaver = !s.batterySaver; }); }

void SettingsScreen::ToggleShadows() { Change(*this, [](PlayerSettings& s) { s.shadows = !s.shadows; }); }

void SettingsScreen::NextRenderScale() {
    // Goes 1.0, 0.75, 0.5 and back to 1.0. The bounds lie between the steps, so no float has to
    // match exactly: 0.75 is not above 0.9 but is above 0.6, and becomes 0.5.
    Change(*this, [](PlayerSettings& s) { s.renderScale = s.renderScale > 0.9f ? 0.75f : s.renderScale > 0.6f ? 0.5f : 1.0f; });
}

void SettingsScreen::NextTextSize() { Change(*this, [](PlayerSettings& s) { s.textSize = 1 - s.textSize; }); }

// An engine that is already paused is left alone, since the round trip below would end by waking
// it. The status then names the full path on success, or the error on failure.
void SettingsScreen::ExportProgress() {
    const std::filesystem::path file = DataFolder::Path() / progressFileName;
    // Owners write what they hold when the app pauses: the file gets this very moment's progress.
    if (Engine* engine = Engine::Current(); engine && !engine->Paused()) {
        engine->SetPaused(true);
        engine->SetPaused(false);
    }
    std::string error;
    SetLabel(status, ProgressFile::Export(file, error) ? Entry("Exported") + " " + file.string() : Entry("ExportFailed") + " " + error);
}

// Looks for the same file that ExportProgress writes. Success here means only that the file is
// staged; the status tells the player that the import waits for a restart.
void SettingsScreen::ImportProgress() {
    const std::filesystem::path file = DataFolder::Path() / progressFileName;
    std::string error;
    if (ProgressFile::Stage(file, error)) {
        SetLabel(status, Entry("ImportOnRestart"));
    } else {
        SetLabel(status, Entry("ImportFailed") + " " + error);
    }
}

// Nothing needs saving here, since each change was committed as it was made. The object is only
// deactivated, and OnEnable brings it up to date at the next opening.
void SettingsScreen::Close() { Owner().SetActive(false); }

void SettingsScreen::Describe(TypeBuilder<SettingsScreen>& t) {
    t.Field("musicVolume", &SettingsScreen::musicVolume)
        .Field("effectsVolume", &SettingsScreen::effectsVolume)
        .Field("joystickSize", &SettingsScreen::joystickSize)
        .Field("aimSensitivity", &SettingsScreen::aimSensitivity)
        .Field("crosshairSize", &SettingsScreen::crosshairSize)
        .Field("mute", &SettingsScreen::mute)
        .Field("language", &SettingsScreen::language)
        .Field("leftHanded", &SettingsScreen::leftHanded)
        .Field("crosshairColors", &SettingsScreen::crosshairColors)
        .Field("frameRate", &SettingsScreen::frameRate)
        .Field("batterySaver", &SettingsScreen::batterySaver)
        .Field("shadows", &SettingsScreen::shadows)
        .Field("renderScale", &SettingsScreen::renderScale)
        .Field("textSize", &SettingsScreen::textSize)
        .Field("desktopRow", &SettingsScreen::desktopRow)
        .Field("status", &SettingsScreen::status)
        .Field("progressFileName", &SettingsScreen::progressFileName)
        .Method("ToggleMute", &SettingsScreen::ToggleMute)
        .Method("NextLanguage", &SettingsScreen::NextLanguage)
        .Method("ToggleLeftHanded", &SettingsScreen::ToggleLeftHanded)
        .Method("NextCrosshairColors", &SettingsScreen::NextCrosshairColors)
        .Method("NextFrameRate", &SettingsScreen::NextFrameRate)
        .Method("ToggleBatterySaver", &SettingsScreen::ToggleBatterySaver)
        .Method("ToggleShadows", &SettingsScreen::ToggleShadows)
        .Method("NextRenderScale", &SettingsScreen::NextRenderScale)
        .Method("NextTextSize", &SettingsScreen::NextTextSize)
        .Method("ExportProgress", &SettingsScreen::ExportProgress)
        .Method("ImportProgress", &SettingsScreen::ImportProgress)
        .Method("Close", &SettingsScreen::Close);
}

}  // namespace bf
