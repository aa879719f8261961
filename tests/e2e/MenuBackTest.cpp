// The Back key in the menu closes what is open, innermost first, and only then asks to quit.
#include <gtest/gtest.h>

#include "World.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "game/GameTypes.h"
#include "game/missions/ItemSelector.h"
#include "game/missions/Map.h"
#include "game/missions/QuestView.h"
#include "game/ui/MenuBack.h"

namespace bf::test {
namespace {

TEST(MenuBack, ClosesTheInnermostFirstThenAsksToQuit) {
    World::Options o;
    o.installSystems = true;
    o.registerTypes = &RegisterGameTypes;
    o.loadScene = "Menu";
    World world(o);
    world.Step(90);
    MenuBack* back = world.GetScene().FindFirst<MenuBack>();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->selectors.size(), 3u);
    auto press = [&] {
        Input::InjectKey("escape", true);
        world.Step();
        Input::InjectKey("escape", false);
        world.Step(40);
    };
    SceneObject& prompt = *back->quitPrompt;

    // An open item strip goes first.
    ItemSelector& strip = *back->selectors[1];
    strip.Open();
    world.Step(40);
    press();
    EXPECT_FALSE(strip.opened);
    EXPECT_FALSE(prompt.ActiveInHierarchy());

    // On the map with the quest panel up: the panel, then the map, then the question.
    Map& map = *back->map;
    map.SwitchMap();
    world.Step(60);
    ASSERT_TRUE(map.discoverMapNow);
    back->questView->Show();
    world.Step(40);
    press();
    EXPECT_FALSE(back->questView->Showing());
    EXPECT_TRUE(map.discoverMapNow);
    press();
    EXPECT_FALSE(map.discoverMapNow);
    EXPECT_FALSE(prompt.ActiveInHierarchy());
    press();
    EXPECT_TRUE(prompt.ActiveInHierarchy()) << "nothing left open: asks whether to quit";
    EXPECT_FALSE(world.GetEngine().QuitRequested());
    press();
    EXPECT_FALSE(prompt.ActiveInHierarchy()) << "Back again keeps playing";
    press();
    back->Quit();
    EXPECT_TRUE(world.GetEngine().QuitRequested());
}

}  // namespace
}  // namespace bf::test
