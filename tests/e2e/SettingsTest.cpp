// The settings as a player meets them: applied at once and kept across scenes and restarts; the
// language chosen or the device's; left-handed play; the first-run hints once each; large text in
// every label of the game's screens, in all four languages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "RangeDriver.h"
#include "World.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Assets.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/input/Application.h"
#include "engine/input/Input.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/GameTypes.h"
#include "game/core/PlayerSettings.h"
#include "game/localization/LangAdapter.h"
#include "game/player/Crosshair.h"
#include "game/player/CustomJoystick.h"
#include "game/player/Player.h"
#include "game/ui/FirstRunHints.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SettingsScreen.h"

namespace bf::test {
namespace {

// Starts a World on a named scene with a fixed seed, changes settings through
// PlayerSettings::Commit and reads the effect where it lands: the mixer, the store, the current
// language, the player or the labels. Settings, store, language and text scale are reached through
// static members rather than through the World. A test that writes to the store directly must
// therefore call Reload before the settings show it, and a language change is followed by
// SetSystemLanguage or by a new scene.
World::Options SceneOptions(const char* scene) {
    World::Options o;
    o.installSystems = true;
    o.registerTypes = &RegisterGameTypes;
    o.loadScene = scene;
    o.seed = 5;
    return o;
}

// The range with the mission's screen, as a mission has it.
struct Mission {
    // The mission's screen is a template added to the loaded range, so the scene has to exist
    // first. The 90 frames run before any test touches the hints or the controls.
    Mission() : world(SceneOptions("Sandbox")) {
        Instantiate(*Assets::Load<Template>("@templates/missions/mission_ui"), world.GetScene());
        world.Step(90);
    }
    World world;
};

// Edits a copy of the current settings, so fields the edit leaves alone keep their values. The
// parameter is a plain function pointer, which only a lambda without captures converts to; a test
// that needs a local value has to copy, edit and commit by hand.
void Change(void (*edit)(PlayerSettings&)) {
    PlayerSettings s = PlayerSettings::Current();
    edit(s);
    PlayerSettings::Commit(s);
}

// Sets the device's language for the length of a scope. Declare it before the World, so that the
// variable is in place when the game starts and is removed only after the World is gone.
struct Locale {
    explicit Locale(const char* value) { setenv("LC_ALL", value, 1); }
    ~Locale() { unsetenv("LC_ALL"); }
};

TEST(Settings, VolumesAndMuteReachTheMixerAtOnceAndAreKept) {
    World world(SceneOptions("Empty"));
    Change([](PlayerSettings& s) {
        s.musicVolume = 0.25f;
        s.effectsVolume = 0.5f;
    });
    AudioSystem& audio = *AudioSystem::Instance();
    EXPECT_FLOAT_EQ(audio.GroupGain(AudioGroup::Music), 0.25f);
    EXPECT_FLOAT_EQ(audio.GroupGain(AudioGroup::Effects), 0.5f);
    Change([](PlayerSettings& s) { s.muted = true; });
    EXPECT_EQ(audio.GroupGain(AudioGroup::Effects), 0);
    EXPECT_EQ(SettingsStore::GetFloat("bowfront.settings.musicVolume"), 0.25f) << "kept in the store";
    EXPECT_EQ(SettingsStore::GetInt("bowfront.settings.muted"), 1);

    // A stored value out of range or of another type reads as a sound one.
    SettingsStore::SetFloat("bowfront.settings.effectsVolume", 7);
    SettingsStore::SetString("bowfront.settings.frameRate", "fast");
    // The two values above went straight into the store, past PlayerSettings, so they count only
    // once it reads again. The volume of 7 then comes back as 1, and the text in place of a frame
    // rate as 60.
    PlayerSettings::Reload();
    EXPECT_EQ(PlayerSettings::Current().effectsVolume, 1);
    EXPECT_EQ(PlayerSettings::Current().frameRate, 60);
    EXPECT_EQ(Application::targetFrameRate, 60);
    Change([](PlayerSettings& s) { s.batterySaver = true; });
    EXPECT_EQ(Application::targetFrameRate, 30) << "the battery saver caps the frame rate";
    Change([](PlayerSettings& s) { s.batterySaver = false; });
}

TEST(Settings, AChosenLanguageSurvivesASceneChangeAndARestartAndDeviceLanguageRestoresTheDevices) {
    Locale ukrainian("uk_UA.UTF-8");
    World world(SceneOptions("Menu"));
    world.Step(2);
    EXPECT_EQ(LangAdapter::CurrentLanguage(), LangAdapter::Language::Russian) << "the device's, as before";
    Change([](PlayerSettings& s) { s.language = static_cast<int>(LangAdapter::Language::Korean); });
    LangAdapter::SetSystemLanguage();
    EXPECT_EQ(LangAdapter::CurrentLanguage(), LangAdapter::Language::Korean);

    SceneManager::LoadScene("Empty");
    world.Step(2);
    // The result is dropped; the lookup is made because it could set the language anew, and the
    // choice has to outlast that.
    LangAdapter::FindEntry("Settings", "Paused");  // the new scene's first lookup
    EXPECT_EQ(LangAdapter::CurrentLanguage(), LangAdapter::Language::Korean) << "after a scene change";

    // A restart: the store closed and opened again, the settings read afresh.
    const std::filesystem::path file = world.DataDir() / SettingsStore::FileName;
    // Closing and reopening the same file means that what is read next comes from disk, not from
    // memory.
    SettingsStore::Close();
    ASSERT_TRUE(SettingsStore::Open(file));
    // English is neither the choice (Korean) nor the device's language (Russian here), so finding
    // Korean below proves that it was read back from the store.
    LangAdapter::SetLanguage(LangAdapter::Language::English);
    PlayerSettings::Reload();
    SceneManager::LoadScene("Menu");
    world.Step(2);
    EXPECT_EQ(LangAdapter::CurrentLanguage(), LangAdapter::Language::Korean) << "after a restart";

    // This value stands for having no choice, so the locale set at the top of the test, still in
    // force, decides again.
    Change([](PlayerSettings& s) { s.language = PlayerSettings::kDeviceLanguage; });
    SceneManager::LoadScene("Empty");
    world.Step(2);
    LangAdapter::FindEntry("Settings", "Paused");
    EXPECT_EQ(LangAdapter::CurrentLanguage(), LangAdapter::Language::Russian) << "the device's again";
}

// A finger that goes down at `from`, drags by `by` and holds for `frames` before it lifts.
struct Finger {
    World& world;
    int id;
    Vector2 from, by;
    template <class Check>
    void Hold(int frames, Check check) {
        // Touching and dragging fall in separate frames, and the lift happens where the drag
        // ended, so it adds no movement. The check runs while the finger is still down: Hold(10,
        // ...) checks after 11 frames and returns after 12.
        Input::InjectTouchDown(id, from);
        world.Step();
        Input::InjectTouchMove(id, from + by);
        world.Step(frames);
        check();
        Input::InjectTouchUp(id, from + by);
        world.Step();
    }
};

TEST(Settings, LeftHandedModeAimsWithALeftFingerAndWalksWithTheRight) {
    Mission m;
    Change([](PlayerSettings& s) { s.leftHanded = true; });
    Input::SetMousePresent(false);
    // On a screen of 1280 by 720 these are (320, 360) and (1024, 252), one on each side of the
    // middle at 640.
    const Vector2 left(1280 * 0.25f, 720 * 0.5f), right(1280 * 0.8f, 720 * 0.35f);
    Finger{m.world, 1, left, {0, 40}}.Hold(10, [] { EXPECT_TRUE(Crosshair::Instance()->aimingNow) << "a left finger aims"; });
    m.world.Step(30);

    CustomJoystick* stick = m.world.GetScene().FindFirst<CustomJoystick>();
    const float z = Player::Instance()->GetTransform().Position().z;
    // The drag of 150 to the right has to carry the archer along positive z, by more than 0.3
    // within the hold.
    Finger{m.world, 2, right, {150, 0}}.Hold(40, [&] {
        EXPECT_EQ(stick->FingerId, 2) << "the right thumb walks";
        EXPECT_FALSE(Crosshair::Instance()->aimingNow);
        EXPECT_GT(Player::Instance()->GetTransform().Position().z, z + 0.3f);
    });

    Change([](PlayerSettings& s) { s.leftHanded = false; });
    // The same place and drag as the first finger, in the same scene, so only the setting can
    // account for the different result.
    Finger{m.world, 3, left, {0, 40}}.Hold(5, [] {
        EXPECT_FALSE(Crosshair::Instance()->aimingNow) << "right-handed again: the left finger walks";
    });
}

TEST(Settings, FirstRunHintsAppearOnceEachAndNeverAgain) {
    Mission m;
    RangeDriver driver(m.world, Controls::Fingers);
    FirstRunHints* hints = m.world.GetScene().FindFirst<FirstRunHints>();
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(hints->Current(), FirstRunHints::Hint::Walk);
    EXPECT_FALSE(hints->text->text.empty());
    EXPECT_FALSE(hints->note->text.empty()) << "the word on left-handed play";

    driver.Walk(1, 0.8f);
    EXPECT_EQ(hints->Current(), FirstRunHints::Hint::Aim);
    driver.Aim([] { return Vector3(0, 4, 30); }, Vector3(0), 30, 1);
    EXPECT_EQ(hints->Current(), FirstRunHints::Hint::Shoot);
    // Letting go of the drawn bow is the shot that ends the last hint.
    driver.Release();
    m.world.Step(2);
    EXPECT_EQ(hints->Current(), FirstRunHints::Hint::None);
    // These stored marks are what keeps the hints away in the next mission.
    for (const char* key : FirstRunHints::kKeys) EXPECT_EQ(SettingsStore::GetInt(key), 1) << key;

    // The next mission shows none of them.
    SceneManager::LoadScene("Sandbox");
    // These frames let the new scene take over before the mission's screen is added, so that it
    // lands there and not in the scene being left.
    m.world.Step(2);
    Instantiate(*Assets::Load<Template>("@templates/missions/mission_ui"), m.world.GetScene());
    m.world.Step(100);
    hints = m.world.GetScene().FindFirst<FirstRunHints>();
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(hints->Current(), FirstRunHints::Hint::None);
    EXPECT_FALSE(hints->panel->ActiveInHierarchy());
}

// Every label of the game's own screens fits whole at the large size in every language; any
// other label of the scene that fits at the normal size never overflows at the large one.
bool OnOurScreens(const Text& label) {
    // The climb starts at the label's own object, so a label sitting beside one of these
    // components counts too. It ends at the first match or past the root.
    for (const Transform* t = &label.GetTransform(); t; t = t->Parent()) {
        const SceneObject& o = t->Owner();
        if (o.GetComponent<SettingsScreen>() || o.GetComponent<PauseMenu>() || o.GetComponent<FirstRunHints>())
            return true;
    }
    return false;
}

// Measures each label at scale 1 and then at the player's scale. Labels of the game's own screens
// are held to the large size even if they fail at the normal one. The static scale is left at the
// player's value, so the caller has to reset it.
void CheckLabels(World& world, const char* where) {
    std::vector<Text*> labels;
    world.GetScene().FindAll(labels);
    int checked = 0, ours = 0;
    for (Text* label : labels) {
        if (label->text.empty()) continue;
        Text::sizeScale = 1;
        const bool fitsNormal = label->Fits();
        Text::sizeScale = PlayerSettings::Current().TextScale();
        const bool own = OnOurScreens(*label);
        if (fitsNormal || own) {
            EXPECT_TRUE(label->Fits()) << where << ": '" << label->text << "' on " << label->Owner().Name();
            ++checked;
            ours += own;
        }
    }
    // Guards against passing on an empty scene: at least 11 labels must have been measured, and at
    // least 11 of them on the game's own screens.
    EXPECT_GT(checked, 10) << where;
    EXPECT_GT(ours, 10) << where;
}

TEST(Settings, LargeTextNeverOverflowsALabelInAnyLanguage) {
    for (int language = 0; language < LangAdapter::kLanguageCount; ++language) {
        SCOPED_TRACE(LangAdapter::pathes[static_cast<size_t>(language)]);
        Mission m;
        PlayerSettings s = PlayerSettings::Current();
        s.language = language;
        s.textSize = 1;
        PlayerSettings::Commit(s);
        LangAdapter::SetSystemLanguage();
        // The first hint is up; the pause overlay and the settings over it.
        m.world.Step(3);
        PauseMenu::Instance->Pause();
        PauseMenu::Instance->OpenSettings();
        m.world.Step(3);
        CheckLabels(m.world, "the mission's screens");

        SceneManager::LoadScene("Menu");
        m.world.Step(60);
        // The search is told to include inactive objects, since the menu's settings screen has yet
        // to be switched on.
        m.world.GetScene().FindFirst<SettingsScreen>(true)->Owner().SetActive(true);
        m.world.Step(3);
        CheckLabels(m.world, "the menu");
        // The scale is static and outlives this Mission, so it is reset by hand. The checks above
        // do not leave the loop on failure, so one bad label cannot carry large text into the next
        // language.
        Text::sizeScale = 1;
        s.textSize = 0;
        s.language = PlayerSettings::kDeviceLanguage;
        PlayerSettings::Commit(s);
    }
}

}  // namespace
}  // namespace bf::test
