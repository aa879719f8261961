// The bot plays missions in a loop, headless, for 20,000 frames: the menu, a mission with its
// pooled zombies and ragdolls, the end screen, back to the menu, again and again. Under the
// sanitizers nothing may be reported; no error may be logged; and memory stays flat once the
// first loops are done: the live heap (what the game holds) and the resident size are taken
// each time the menu is reached.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "BotWorld.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BF_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BF_ASAN 1
#endif
#ifdef BF_ASAN
// The sanitizer's count of the bytes the program holds (its allocator interface).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
// Freed blocks wait in the sanitizer's quarantine before they are reused; with its default
// 256 MB the resident size would creep for a dozen loops and measure the sanitizer, not the
// game. A small quarantine still catches a use right after a free.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
#else
#include <malloc.h>
#endif

namespace bf {
namespace {

constexpr int kFrames = 20000;

double ResidentMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

double LiveHeapMb() {
#ifdef BF_ASAN
    return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
#else
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
#endif
}

TEST(BotSoak, TwentyThousandFramesOfMissionsInALoopStayCleanAndFlat) {
    Autoplay::Settings s;
    s.seed = 11;
    test::BotWorld w(s, 11, 1.0f / 60.0f);
    ASSERT_TRUE(w.StartMenu());
    struct Sample {
        int frame;
        double heap, resident;
    };
    std::vector<Sample> atMenu;
    int menusSeen = w.bot->Done().menus;
    for (int frame = 0; frame < kFrames; ++frame) {
        w.world.Step();
        if (w.bot->Done().menus != menusSeen) {
            menusSeen = w.bot->Done().menus;
            atMenu.push_back({frame, LiveHeapMb(), ResidentMb()});
        }
    }
    const Autoplay::Tally& done = w.bot->Done();
    std::printf("[ soak     ] %d frames: %d missions, %d won, %d lost, %d menus\n", kFrames, done.missions,
                done.completed, done.failed, done.menus);
    for (const Sample& m : atMenu)
        std::printf("[ soak     ] menu at frame %5d: live heap %.1f MB, resident %.1f MB\n", m.frame, m.heap, m.resident);
    EXPECT_TRUE(w.world.Log().Errors().empty()) << w.world.Log().Errors().front();
    ASSERT_GE(done.missions, 3) << "the bot did not loop";
    ASSERT_GE(atMenu.size(), 4u) << "the bot did not come back to the menu often enough";
    // After the first loop the live heap stays where it is. Each difficulty brings zombie kinds
    // not met before, whose models and sounds are loaded once for the whole run: the second
    // loop (difficulty 1) may add those, the loops after it nothing worth a megabyte.
    EXPECT_LT(atMenu[2].heap - atMenu[1].heap, 8.0);
    EXPECT_LT(atMenu[2].resident - atMenu[1].resident, 16.0);
    for (size_t i = 3; i < atMenu.size(); ++i) {
        EXPECT_LT(atMenu[i].heap - atMenu[2].heap, 1.0) << "menu " << i;
        EXPECT_LT(atMenu[i].resident - atMenu[2].resident, 4.0) << "menu " << i;
    }
}

}  // namespace
}  // namespace bf
