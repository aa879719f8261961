#pragma once
// The world map's pieces built whole in code: quests, markers with a beam and a trail, the quest
// panel with its labels, and a camera looking along +z at the markers standing at z = 0.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "MissionsWorld.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIRect.h"
#include "game/localization/LangAdapter.h"
#include "game/missions/Quest.h"
#include "game/missions/QuestMarker.h"
#include "game/missions/QuestMarkerLight.h"
#include "game/missions/QuestView.h"
#include "game/ui/UIAnimationHelper.h"
#include "game/ui/UIButton.h"

namespace bf::test {

struct QuestWorld : MissionsWorld {
    QuestWorld() {
        LangAdapter::SetLanguage(LangAdapter::Language::English);
        QuestView::currentQuest = nullptr;
    }
    // The quests made here die with the fixture; no later test may play one.
    ~QuestWorld() { QuestView::currentQuest = nullptr; }

    // The bar at the lowest points of `level`, from the store as a returning player has it.
    Xp& AtLevel(int level) {
        const std::vector<int> table = Xp::FillXpTable(Xp::TableLength);
        SettingsStore::SetInt(Xp::Key, level <= 1 ? 0 : table[static_cast<size_t>(level - 2)]);
        Xp& xp = MakeXp();
        EXPECT_EQ(xp.Level(), level);
        return xp;
    }

    Quest& MakeQuest(std::string name, std::vector<float> table = {10, 7.5f, 5}) {
        Quest& q = quests.emplace_back();
        q.assetName = std::move(name);
        q.missionName = "TestKills";
        q.rewardToDifficultyMap = std::move(table);
        return q;
    }

    // A marker at (x, 0, 0) with a box to tap, its beam above it and a trail of `segments`.
    QuestMarker& MakeMarker(const Quest& quest, int minLevel, float x = 0, int segments = 4) {
        Scene& scene = world.GetScene();
        SceneObject& beam = world.Create("Beam");
        beam.GetTransform().SetPosition({x, 3, 0});
        world.Create("BeamMesh", &beam.GetTransform()).AddComponent<MeshRenderer>();
        beam.AddComponent<BoxCollider>().SetSize({0.5f, 4, 0.5f});
        SceneObject& way = world.Create("Way");
        for (int k = 0; k < segments; ++k) world.Create("Segment" + std::to_string(k), &way.GetTransform());

        SceneObject& o = scene.BeginConstruction("Marker");
        o.GetTransform().SetPosition({x, 0, 0});
        o.AddComponent<BoxCollider>();
        SceneObject& body = scene.CreateObject("Body", &o.GetTransform());
        auto& mesh = body.AddComponent<MeshRenderer>();
        scene.CreateObject("Icon", &o.GetTransform()).AddComponent<SpriteRenderer>();
        auto& marker = o.AddComponent<QuestMarker>();
        marker.quest = &quest;
        marker.minLevelToPlay = minLevel;
        marker.lockMaterial = lockMaterial;
        marker.unlockMaterial = unlockMaterial;
        marker.renderers = {Ref<Renderer>(&mesh)};
        marker.lightCylinder.Reset(&beam);
        marker.wayRoot.Reset(&way.GetTransform());
        scene.EndConstruction(o);
        return marker;
    }

    QuestView& MakeView() {
        Scene& scene = world.GetScene();
        auto label = [&](const char* name) { return &world.Create(name).AddComponent<Text>(); };
        rewardText = label("Reward");
        missionName = label("Title");
        description = label("Description");
        SceneObject& play = scene.BeginConstruction("Play");
        playButton = &play.AddComponent<UIButton>();
        scene.CreateObject("Caption", &play.GetTransform()).AddComponent<Text>();
        scene.EndConstruction(play);
        for (int i = 0; i < 4; ++i) difficulty.push_back(&world.Create("Skull").AddComponent<Image>());

        SceneObject& o = scene.BeginConstruction("Panel");
        o.AddComponent<UIAnimationHelper>();
        auto& view = o.AddComponent<QuestView>();
        view.rewardText = rewardText;
        view.missionName = missionName;
        view.missionDescription = description;
        view.playButton = playButton;
        view.curtainLoadColor = kPanelColor;
        for (Image* image : difficulty) view.difficultyMarkers.emplace_back(image);
        scene.EndConstruction(o);
        playButton->actualValidators.emplace_back(static_cast<IValidate*>(&view));
        return view;
    }

    Camera& MakeCamera() {
        SceneObject& c = world.Create("Camera");
        c.GetTransform().SetPosition({0, 0, -10});
        return c.AddComponent<Camera>();
    }

    std::string Caption() const { return playButton->FindAllInChildren<Text>(true).front()->text; }

    // A finger (or the mouse, where there is one) down for one frame, then up; two frames.
    static void Tap(World& world, Vector2 at) {
        if (Input::MousePresent()) {
            Input::InjectMouseMove(at);
            Input::InjectMouseButton(0, true);
            world.Step();
            Input::InjectMouseButton(0, false);
        } else {
            Input::InjectTouchDown(0, at);
            world.Step();
            Input::InjectTouchUp(0, at);
        }
        world.Step();
    }

    static constexpr Color kPanelColor{0.9f, 0.6f, 0.1f, 1};
    std::shared_ptr<Material> lockMaterial = Material::Create({0.2f, 0.2f, 0.2f, 1});
    std::shared_ptr<Material> unlockMaterial = Material::Create({1, 0.8f, 0.2f, 1});
    std::deque<Quest> quests;
    Text* rewardText = nullptr;
    Text* missionName = nullptr;
    Text* description = nullptr;
    UIButton* playButton = nullptr;
    std::vector<Image*> difficulty;
};

}  // namespace bf::test
