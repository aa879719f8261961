/*
 * Pushes hand-built SDL events into the queue and checks what Input, Screen and the window's
 * callbacks report. SetUp opens a 400 by 300 window and gives it to an InputSystem in the test
 * world, so pushed events reach the static Input queries only through a world step. The order is
 * therefore push, step, then check.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/platform/Window.h"

namespace bf {
namespace {

// SDL's offscreen driver: a real window and event queue without a display.
class WindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        WindowDef def;
        def.width = 400;
        def.height = 300;
        def.offscreen = true;
        window = Window::Create(def);
        // A skip in SetUp also skips the test body, but TearDown still runs; resetting the two
        // null pointers there does nothing.
        if (!window) GTEST_SKIP() << "no off-screen window here";
        world = std::make_unique<test::World>();
        world->GetEngine().AddSystem(std::make_unique<InputSystem>(window.get()));
    }
    void TearDown() override {
        // The InputSystem holds a raw pointer to the window, so the world that owns the system has
        // to go first.
        world.reset();
        window.reset();
    }
    static void Push(SDL_Event e) { SDL_PushEvent(&e); }
    static SDL_Event WindowEvent(uint8_t what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<test::World> world;
};

TEST_F(WindowInput, EventsArriveInPixelsFromTheBottomLeft) {
    EXPECT_EQ(Screen::Width(), 400);
    EXPECT_EQ(Screen::Height(), 300);
    // SDL counts y from the top: 20 becomes 300 - 20 = 280.
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 10;
    e.motion.y = 20;
    Push(e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 10;
    e.button.y = 20;
    Push(e);
    e = SDL_Event{};
    e.type = SDL_FINGERDOWN;
    // Finger positions are fractions of the window: x is 0.25 * 400 = 100, y is 300 - 0.1 * 300 =
    // 270. SDL's id 77 comes out as fingerId 0.
    e.tfinger.fingerId = 77;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.1f;
    Push(e);
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_LEFT;
    Push(e);
    world->Step();
    EXPECT_EQ(Input::MousePosition(), Vector2(10, 280));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 100, 1e-3);
    EXPECT_NEAR(Input::GetTouch(0).position.y, 270, 1e-3);
    EXPECT_TRUE(Input::GetKeyDown("left"));
    EXPECT_LT(Input::GetAxisRaw("Horizontal"), 0);
}

TEST_F(WindowInput, FocusAndCloseAreReported) {
    std::vector<bool> focus;
    int closes = 0;
    window->onFocusChanged = [&](bool f) { focus.push_back(f); };
    window->onCloseRequested = [&] { ++closes; };
    // The key has to be down for a step before focus goes, or there would be no release to see.
    Input::InjectKey("a", true);
    world->Step();
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    world->Step();
    EXPECT_EQ(focus, std::vector<bool>{false});
    EXPECT_FALSE(window->HasFocus());
    EXPECT_TRUE(Input::GetKeyUp("a"));  // nothing stays held while the game is away
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    world->Step();
    // The extra parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    world->Step();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(window->CloseRequested());
    window->ClearCloseRequest();
    EXPECT_FALSE(window->CloseRequested());
}

}  // namespace
}  // namespace bf
