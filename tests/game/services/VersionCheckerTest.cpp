/*
 * Runs the menu scene against a loopback HTTP server and checks what the version check makes of
 * the answer. MenuWorld builds the scene, then sets the address, the time limit and the game's own
 * version, which must all happen before the first frame sends the request. WaitForAnswer steps
 * frames until the checker stops waiting and reports the longest one, so a test can judge both the
 * outcome and whether the menu kept running meanwhile.
 */
#include "game/services/VersionChecker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "../core/GameWorld.h"
#include "LoopbackServer.h"
#include "engine/core/SceneObject.h"
#include "engine/data/ProjectSettings.h"
#include "engine/input/Application.h"
#include "engine/ui/Text.h"
#include "game/ui/UIAnimationHelper.h"

namespace bf {
namespace {

using Clock = std::chrono::steady_clock;

// The menu scene, its version check pointed at `url` (1 s at most for the answer).
struct MenuWorld {
    // The options are filled in by a lambda because the world is a member and has to be
    // constructed in the initializer list.
    explicit MenuWorld(const std::string& url) : world([] {
        test::World::Options o = test::GameOptions();
        o.loadScene = "Menu";
        return o;
    }()) {
        // These settings come after the scene is loaded but still count, since the request only
        // goes out in the first step.
        ProjectSettings::SetValue("/services/versionCheck/url", url);
        ProjectSettings::SetValue("/services/versionCheck/timeoutSeconds", 1);
        Application::SetVersion("1.2");
        checker = world.GetScene().FindFirst<VersionChecker>(true);
        notice = world.GetScene().Find("Notice");
    }

    // Frames until the answer was applied (or 4 s); the longest frame while it waited, in ms.
    double WaitForAnswer() {
        world.Step(1);  // the scene's starts, the request goes out
        EXPECT_TRUE(checker->Waiting());
        double longest = 0;
        // The limit of 4 s lies well above the 1 s timeout set in the constructor, so a server
        // that stays silent ends the wait through the checker's own timeout.
        const auto end = Clock::now() + std::chrono::seconds(4);
        // The body runs before the condition is tested, so at least one frame is measured even if
        // the answer is already there.
        do {
            const auto t0 = Clock::now();
            world.Step(1);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        } while (checker->Waiting() && Clock::now() < end);
        world.Step(30);  // the notice glides in
        return longest;
    }
    // A scene without the notice object counts as not showing it, whereas NoticeText needs the
    // object to exist.
    bool NoticeShows() const { return notice && notice->GetComponent<UIAnimationHelper>()->Showing(); }
    std::string NoticeText() const { return notice->FindInChildren<Text>(true)->text; }

    test::World world;
    VersionChecker* checker = nullptr;
    SceneObject* notice = nullptr;
};

TEST(VersionCheck, ANewerPublishedVersionShowsTheNotice) {
    test::LoopbackServer server([](const std::string& path) {
        return path == "/vorelactualversion.txt" ? test::HttpResponse(200, "1.3;fixes the mill\n")
                                                 : test::HttpResponse(404, "");
    });
    MenuWorld menu(server.Url("/vorelactualversion.txt"));
    ASSERT_NE(menu.checker, nullptr);
    ASSERT_NE(menu.notice, nullptr);
    EXPECT_FALSE(menu.NoticeShows());
    menu.WaitForAnswer();
    EXPECT_TRUE(menu.NoticeShows());
    EXPECT_NE(menu.NoticeText().find("1.3"), std::string::npos);
    // The published line is a version, a semicolon and a note; the player sees the version but not
    // the note.
    EXPECT_EQ(menu.NoticeText().find("mill"), std::string::npos);
}

TEST(VersionCheck, ASilentServerOrA404LeavesTheMenuRunningAndShowsNothing) {
    test::LoopbackServer server([](const std::string& path) {
        return path == "/silent/vorelactualversion.txt" ? std::string() : test::HttpResponse(404, "no such file");
    });
    for (const char* path : {"/silent/vorelactualversion.txt", "/missing/vorelactualversion.txt"}) {
        SCOPED_TRACE(path);
        MenuWorld menu(server.Url(path));
        // Cleared so that the failure message looked for below can only come from this menu's own
        // check.
        menu.world.Log().Clear();
        const double longest = menu.WaitForAnswer();
        std::printf("longest frame while waiting: %.1f ms\n", longest);
        EXPECT_LT(longest, 50.0);  // no frame waits for the network
        EXPECT_FALSE(menu.checker->Waiting());
        EXPECT_FALSE(menu.NoticeShows());
        // A failed check leaves no version behind, neither from the timeout nor from the body of
        // the 404 page.
        EXPECT_TRUE(menu.checker->actualVersion.empty());
        EXPECT_TRUE(menu.world.Log().Contains("version check failed"));
    }
}

}  // namespace
}  // namespace bf
