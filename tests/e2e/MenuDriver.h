#pragma once
// Plays the menu the way a player does: only injected taps on what the screen shows. It reads
// the scene to know where a button or a quest marker is drawn (as a player looks at the screen)
// and never calls into the menu's behaviours.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "World.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Assets.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Rect2D.h"
#include "engine/ui/UIRect.h"
#include "game/GameTypes.h"
#include "game/localization/LangAdapter.h"
#include "game/missions/QuestMarker.h"
#include "game/bot/ScreenReader.h"
#include "game/ui/UIButton.h"

namespace bf::test {

inline World::Options MenuOptions(int width = 1280, int height = 720, RunMode mode = RunMode::Headless) {
    World::Options o;
    o.installSystems = true;
    o.registerTypes = &RegisterGameTypes;
    o.mode = mode;
    o.width = width;
    o.height = height;
    return o;
}

// Quests may name missions that are still being made. While this lives, a mission scene that no
// assets folder has yet is stood in for by a bare one: a camera and the mission's player spawner.
// A real scene of that name is found first (the assets folder comes before the generated one).
class StandInMissions {
public:
    explicit StandInMissions(const std::vector<std::string>& names) : saved(Assets::GeneratedRoot()) {
        namespace fs = std::filesystem;
        folder = fs::temp_directory_path() / ("bf-standin-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(folder / "scenes");
        std::error_code ignored;
        // Hard links (a copy where they cannot be made): assets must lie inside their folder.
        for (const auto& entry : fs::recursive_directory_iterator(saved, ignored)) {
            const fs::path to = folder / fs::relative(entry.path(), saved);
            if (entry.is_directory()) {
                fs::create_directories(to, ignored);
            } else {
                std::error_code linkError;
                fs::create_hard_link(entry.path(), to, linkError);
                if (linkError) fs::copy_file(entry.path(), to, ignored);
            }
        }
        for (const std::string& name : names)
            std::ofstream(folder / "scenes" / (name + ".scene.json")) << R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [9, 2, 0], "rotation": [6, -90, 0]},
   "components": [{"type": "Camera", "isMain": true}]},
  {"name": "SmartInvoke", "components": [{"type": "SmartInvoke"}]},
  {"template": "@templates/missions/inventory"},
  {"template": "@templates/missions/player_spawner"}]})";
        Assets::SetGeneratedRoot(folder);
    }
    ~StandInMissions() {
        Assets::SetGeneratedRoot(saved);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    StandInMissions(const StandInMissions&) = delete;
    StandInMissions& operator=(const StandInMissions&) = delete;

private:
    std::filesystem::path saved, folder;
};

class MenuDriver {
public:
    explicit MenuDriver(World& world) : world(world) { Input::SetMousePresent(false); }

    // The active object of that name (or id-less name) the player can see; null when none.
    SceneObject* Find(const std::string& name) const {
        SceneObject* found = nullptr;
        world.GetScene().ForEachObject([&](SceneObject& o) {
            if (!found && o.Name() == name && o.ActiveInHierarchy()) found = &o;
        });
        return found;
    }
    // The object `child` under the active object `parent` (buttons share child names).
    SceneObject* Find(const std::string& parent, const std::string& child) const {
        SceneObject* p = Find(parent);
        if (!p) return nullptr;
        for (Transform* t : p->GetTransform().Children())
            if (t->Owner().Name() == child) return &t->Owner();
        return nullptr;
    }

    // Where a UI element is drawn, in screen pixels.
    static Rect2D ScreenRect(const SceneObject& o) {
        const auto* rect = dynamic_cast<const UIRect*>(&o.GetTransform());
        return rect ? rect->WorldBounds() : Rect2D{};
    }

    // Buttons a tap in their middle reaches, by name, that lie over one another: a tap on the
    // edge of one may reach the other.
    static std::vector<std::string> OverlappingButtons(World& world) {
        std::vector<SceneObject*> buttons;
        world.GetScene().ForEachObject([&](SceneObject& o) {
            const UIButton* b = o.GetComponent<UIButton>();
            if (b && b->IsActiveAndEnabled() && screen::TapPoint(world.GetScene(), *b)) buttons.push_back(&o);
        });
        std::vector<std::string> found;
        for (size_t i = 0; i < buttons.size(); ++i)
            for (size_t j = i + 1; j < buttons.size(); ++j) {
                const Transform& a = buttons[i]->GetTransform();
                const Transform& b = buttons[j]->GetTransform();
                if (a.IsChildOf(b) || b.IsChildOf(a)) continue;
                const Rect2D r = MenuDriver::ScreenRect(*buttons[i]);
                const Rect2D q = MenuDriver::ScreenRect(*buttons[j]);
                const bool apart = r.x + r.width <= q.x || q.x + q.width <= r.x || r.y + r.height <= q.y ||
                                   q.y + q.height <= r.y;
                if (!apart) found.push_back(buttons[i]->Name() + " / " + buttons[j]->Name());
            }
        return found;
    }

    // A finger down and up at a point, a frame apart.
    void Tap(Vector2 at) {
        Input::InjectTouchDown(0, at);
        world.Step();
        Input::InjectTouchUp(0, at);
        world.Step();
    }
    // A tap in the middle of the named UI element; fails the test when it is not on screen.
    bool TapUi(const std::string& name) {
        SceneObject* o = Find(name);
        EXPECT_NE(o, nullptr) << name << " is not on screen";
        if (!o) return false;
        Tap(ScreenRect(*o).Center());
        return true;
    }

    // From the podium: the map, then the first quest's marker; true when its marker was there.
    bool OpenTheFirstQuest() {
        if (!TapUi("To Map")) return false;
        Wait(1.2f);
        QuestMarker* first = Marker("Marker 1");
        if (!first) return false;
        Tap(MarkerOnScreen(*first));
        Wait(0.6f);
        return true;
    }

    // Where the player sees a marker's top (the middle of its stone).
    Vector2 MarkerOnScreen(const QuestMarker& m) const {
        const Vector3 s = Camera::Main()->WorldToScreenPoint(m.GetTransform().Position() + Vector3(0, 1.4f, 0));
        return {s.x, s.y};
    }
    QuestMarker* Marker(const std::string& name) const {
        SceneObject* o = Find(name);
        return o ? o->GetComponent<QuestMarker>() : nullptr;
    }

    // Taps the language button until the menu speaks `language` (the menu starts in the
    // device's language).
    void ChooseLanguage(LangAdapter::Language language) {
        for (int i = 0; i < LangAdapter::kLanguageCount && LangAdapter::CurrentLanguage() != language; ++i) {
            TapUi("Language");
            Wait(0.2f);
        }
        EXPECT_EQ(LangAdapter::CurrentLanguage(), language);
    }

    void Wait(float seconds) { world.Step(static_cast<int>(seconds / world.FrameTime())); }
    // Steps until the scene named `name` is the active one, for at most `seconds`.
    bool WaitForScene(const std::string& name, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / world.FrameTime()); ++i) {
            if (SceneManager::ActiveSceneName() == name) return true;
            world.Step();
        }
        return SceneManager::ActiveSceneName() == name;
    }

    World& world;
};

}  // namespace bf::test
