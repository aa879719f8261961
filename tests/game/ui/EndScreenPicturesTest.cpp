// The end screen and the announcer drawn off-screen over the woods in each language: the reward,
// a completed and a failed mission, a level-up. Every label of theirs that shows is whole and in
// its script. Set BF_END_SHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "World.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Assets.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/setup/EngineSetup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/GameTypes.h"
#include "game/localization/LangAdapter.h"
#include "game/missions/GoalBase.h"
#include "game/missions/Quest.h"
#include "game/missions/QuestView.h"
#include "game/missions/Xp.h"
#include "game/player/Player.h"
#include "game/ui/Announcer.h"
#include "game/ui/Curtain.h"
#include "game/ui/EndScreen.h"

namespace bf::test {
namespace {

using Language = LangAdapter::Language;

struct Pictures {
    Pictures() : world(Options()) {
        const char* keep = std::getenv("BF_END_SHOTS");
        dir = keep && *keep ? std::filesystem::path(keep) : world.DataDir();
        std::filesystem::create_directories(dir);
    }
    ~Pictures() {
        QuestView::currentQuest = nullptr;
        Curtain::color.reset();
    }
    static World::Options Options() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        World::Options o;
        o.frameTime = 1.0f / 20;  // coarse frames: the pictures show states, not motion
        o.installSystems = true;
        o.mode = RunMode::Offscreen;
        o.registerTypes = &RegisterGameTypes;
        return o;
    }

    // The woods with a mission's screen in `language`, a kill goal of three and the experience
    // bar; the curtain in the quest panel's orange, as a mission started from the map has it.
    void Mission(Language language, bool quest = true) {
        Curtain::color = Color{0.95f, 0.55f, 0.15f, 1};
        ASSERT_TRUE(world.GetEngine().LoadSceneNow("Woods"));
        Scene& scene = world.GetScene();
        QuestView::currentQuest = quest ? Assets::Load<Quest>("data/quests/old_farm") : nullptr;
        Instantiate(*Assets::Load<Template>("@templates/missions/inventory"), scene);
        scene.CreateObject("Archer").AddComponent<Player>();
        SceneObject& canvas = scene.BeginConstruction("Canvas", nullptr, &TypeOf<UIRect>());
        canvas.AddComponent<Canvas>();
        auto& scaler = canvas.AddComponent<CanvasScaler>();
        scaler.referenceResolution = {1280, 720};
        scaler.matchWidthOrHeight = 1;
        scene.EndConstruction(canvas);
        Instantiate(*Assets::Load<Template>("@templates/missions/xp_bar"), scene, &canvas.GetTransform());
        SceneObject* ui = Instantiate(*Assets::Load<Template>("@templates/missions/mission_ui"), scene);
        ASSERT_NE(ui, nullptr);
        Instantiate(*Assets::Load<Template>("@templates/missions/kill_goal"), scene, &ui->GetTransform())
            ->GetComponent<GoalBase>()
            ->_targetValue = 3;
        // A new scene's texts start from the system language.
        LangAdapter::SetLanguage(language);
    }
    void Frames(int n) {
        world.Step(n);
    }
    void FramesUntilStats(int most) {
        for (int i = 0; i < most && EndScreen::Instance->StatsShownCount() == 0; ++i) Frames(1);
    }
    // Every label of the end screen and the announcer that shows is whole and has its glyphs.
    void ExpectLabelsFit() {
        std::vector<Text*> labels;
        world.GetScene().FindAll(labels);
        for (Text* t : labels) {
            if (!t->IsActiveAndEnabled() || t->color.a == 0 || t->text.empty()) continue;
            if (!t->FindInParents<EndScreen>(true) && !t->FindInParents<Announcer>(true)) continue;
            EXPECT_EQ(t->Layout().missingGlyphs, 0) << t->text;
            EXPECT_TRUE(t->Fits()) << t->text << " in " << t->Owner().Name();
        }
    }
    void Shot(const std::string& name, Language language) {
        const auto path = dir / (name + "_" + std::string(LangAdapter::pathes[static_cast<size_t>(language)]) + ".png");
        ASSERT_TRUE(world.GetEngine().GetSystem<RenderSystem>()->CaptureScreenshot(path.string()));
        EXPECT_GT(std::filesystem::file_size(path), 10000u);
    }

    World world;
    std::filesystem::path dir;
};

TEST(EndScreenPictures, CompletedFailedAndLevelUpInEachLanguage) {
    Pictures p;
    if (!p.world.SystemsReady()) GTEST_SKIP() << "no GL context here";
    for (int l = 0; l < LangAdapter::kLanguageCount; ++l) {
        const auto language = static_cast<Language>(l);
        SCOPED_TRACE(LangAdapter::pathes[static_cast<size_t>(l)]);

        p.Mission(language);
        p.Frames(22);  // the curtain opens
        Xp::Instance->AddXp(37);
        for (int k = 0; k < 3; ++k) {
            EndScreen::Instance->AddKill();
            GoalBase::Instance->AddValue(GoalType::Kills, 1);
        }
        p.Frames(42);  // the curtain closes, the reward shrinks into place and shakes
        ASSERT_TRUE(EndScreen::Instance->RewardRunning());
        p.Shot("end_reward", language);
        p.FramesUntilStats(100);
        p.Frames(12);
        p.ExpectLabelsFit();
        p.Shot("end_complete", language);

        p.Mission(language);
        p.Frames(22);
        EndScreen::Instance->AddKill();
        Player::Instance()->Dead.Invoke();
        p.FramesUntilStats(40);
        p.Frames(10);
        ASSERT_TRUE(Announcer::Instance->Announcing());
        p.ExpectLabelsFit();
        p.Shot("end_failed", language);

        p.Mission(language, false);
        p.Frames(22);
        Xp::Instance->LevelUp.Invoke(7);
        p.Frames(25);
        p.ExpectLabelsFit();
        p.Shot("level_up", language);
    }
    LangAdapter::SetLanguage(Language::English);
    EXPECT_EQ(p.world.Log().Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace bf::test
