/*
 * Keeps one live copy of the player's choices, filled from the settings store and pushed out to
 * audio, rendering, frame rate and text. A change goes through Commit, which writes the store,
 * reads it back into the live copy, applies that and only then raises Changed. Listeners therefore
 * find the new values both in the live copy and in the engine.
 */
#include "game/core/PlayerSettings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/Application.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"

namespace bf {
namespace {

// The ranges are written out again in Load and Commit, so a changed range or a new setting has to
// be entered in all three places.
constexpr PlayerSettings::Field kFields[] = {
    {"musicVolume", true, 0, 1},     {"effectsVolume", true, 0, 1},   {"muted", false, 0, 1},
    {"language", false, -1, 3},      {"leftHanded", false, 0, 1},     {"joystickSize", true, 0.75f, 1.5f},
    {"aimSensitivity", true, 0.5f, 2}, {"crosshairSize", true, 0.75f, 1.5f}, {"crosshairColors", false, 0, 1},
    {"frameRate", false, -1, 60},    {"batterySaver", false, 0, 1},   {"shadows", false, 0, 1},
    {"renderScale", true, 0.5f, 1},  {"textSize", false, 0, 1},
};

std::string Key(const char* name) { return std::string(PlayerSettings::kPrefix) + name; }

float ReadFloat(const char* name, float def, float lo, float hi) {
    const float v = SettingsStore::GetFloat(Key(name), def);
    // The finite test comes first because std::clamp would let a NaN through; an infinity also
    // becomes the default, not the end of the range.
    return std::isfinite(v) ? std::clamp(v, lo, hi) : def;
}

int ReadInt(const char* name, int def, int lo, int hi) {
    return std::clamp(SettingsStore::GetInt(Key(name), def), lo, hi);
}

// A clamp to -1..60 would let 45 through, so any rate but 30 and kDisplayRate becomes 60.
int SoundFrameRate(int rate) { return rate == 30 || rate == PlayerSettings::kDisplayRate ? rate : 60; }

PlayerSettings& Live() {
    static PlayerSettings settings;
    return settings;
}
bool loaded = false;

}  // namespace

std::span<const PlayerSettings::Field> PlayerSettings::Fields() { return kFields; }

PlayerSettings PlayerSettings::Load() {
    PlayerSettings s;
    s.musicVolume = ReadFloat("musicVolume", s.musicVolume, 0, 1);
    s.effectsVolume = ReadFloat("effectsVolume", s.effectsVolume, 0, 1);
    s.muted = ReadInt("muted", 0, 0, 1) == 1;
    s.language = ReadInt("language", s.language, -1, 3);
    s.leftHanded = ReadInt("leftHanded", 0, 0, 1) == 1;
    s.joystickSize = ReadFloat("joystickSize", 1, 0.75f, 1.5f);
    s.aimSensitivity = ReadFloat("aimSensitivity", 1, 0.5f, 2);
    s.crosshairSize = ReadFloat("crosshairSize", 1, 0.75f, 1.5f);
    s.crosshairColors = ReadInt("crosshairColors", 0, 0, 1);
    s.frameRate = SoundFrameRate(SettingsStore::GetInt(Key("frameRate"), 60));
    s.batterySaver = ReadInt("batterySaver", 0, 0, 1) == 1;
    s.shadows = ReadInt("shadows", 1, 0, 1) == 1;
    s.renderScale = ReadFloat("renderScale", 1, 0.5f, 1);
    s.textSize = ReadInt("textSize", 0, 0, 1);
    return s;
}

PlayerSettings& PlayerSettings::Current() {
    // While the store is closed, `loaded` stays false and each call puts the defaults back and
    // applies them again, so edits made through the returned reference do not last.
    if (!loaded) Reload();
    return Live();
}

void PlayerSettings::Reload() {
    // Without a store (tools, tests of other pieces) the defaults stand and are read again later.
    loaded = SettingsStore::IsOpen();
    // Assigned in place, so references handed out by Current stay valid and show the new values.
    Live() = loaded ? Load() : PlayerSettings{};
    Apply();
}

void PlayerSettings::Commit(const PlayerSettings& changed) {
    // A copy, because the frame rate is adjusted and `changed` may be the live object itself,
    // which Reload overwrites.
    PlayerSettings s = changed;
    s.frameRate = SoundFrameRate(s.frameRate);
    SettingsStore::SetFloat(Key("musicVolume"), std::clamp(s.musicVolume, 0.0f, 1.0f));
    SettingsStore::SetFloat(Key("effectsVolume"), std::clamp(s.effectsVolume, 0.0f, 1.0f));
    SettingsStore::SetInt(Key("muted"), s.muted ? 1 : 0);
    SettingsStore::SetInt(Key("language"), std::clamp(s.language, -1, 3));
    SettingsStore::SetInt(Key("leftHanded"), s.leftHanded ? 1 : 0);
    SettingsStore::SetFloat(Key("joystickSize"), std::clamp(s.joystickSize, 0.75f, 1.5f));
    SettingsStore::SetFloat(Key("aimSensitivity"), std::clamp(s.aimSensitivity, 0.5f, 2.0f));
    SettingsStore::SetFloat(Key("crosshairSize"), std::clamp(s.crosshairSize, 0.75f, 1.5f));
    SettingsStore::SetInt(Key("crosshairColors"), std::clamp(s.crosshairColors, 0, 1));
    SettingsStore::SetInt(Key("frameRate"), s.frameRate);
    SettingsStore::SetInt(Key("batterySaver"), s.batterySaver ? 1 : 0);
    SettingsStore::SetInt(Key("shadows"), s.shadows ? 1 : 0);
    SettingsStore::SetFloat(Key("renderScale"), std::clamp(s.renderScale, 0.5f, 1.0f));
    SettingsStore::SetInt(Key("textSize"), std::clamp(s.textSize, 0, 1));
    SettingsStore::Save();
    Reload();
    Changed.Invoke();
}

// The chosen rate is left untouched, so switching the saver off brings a stored 60 back.
int PlayerSettings::EffectiveFrameRate() const { return batterySaver ? 30 : frameRate; }

// Skips the audio or render part when that system does not exist yet; one created later gets these
// values only at the next Apply.
void PlayerSettings::Apply() {
    const PlayerSettings& s = Live();
    if (AudioSystem* audio = AudioSystem::Instance()) {
        audio->SetGroupVolume(AudioGroup::Music, s.musicVolume);
        audio->SetGroupVolume(AudioGroup::Effects, s.effectsVolume);
        audio->SetMuted(s.muted);
    }
    Application::targetFrameRate = s.EffectiveFrameRate();
    if (Engine* engine = Engine::Current()) {
        if (RenderSystem* render = engine->GetSystem<RenderSystem>()) {
            render->shadowsEnabled = s.shadows;
            // Per side, so the battery saver leaves a quarter of the shadow map's texels.
            render->shadowMapSize = s.batterySaver ? 1024 : 2048;
            render->renderScale = s.renderScale;
        }
    }
    Text::sizeScale = s.TextScale();
}

}  // namespace bf
