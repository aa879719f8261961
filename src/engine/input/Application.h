#pragma once
// What the game asks of the device it runs on: its version, the player's language, the browser,
// the frame rate it aims for and quitting.
#include <string>
#include <string_view>

namespace bf {

enum class SystemLanguage { Unknown, English, Russian, Korean, Spanish, Ukrainian, Portuguese, German, French };

class Application {
public:
    static const std::string& Version() { return version; }
    static void SetVersion(std::string v) { version = std::move(v); }

    // From the locale in the environment (LC_ALL, then LC_MESSAGES, then LANG); "C" and an empty
    // locale read as English.
    static SystemLanguage GetSystemLanguage();
    // Two-letter ISO code ("en", "ru", "ko", ...) of the environment's locale; "en" when unset.
    static std::string SystemLanguageCode();
    // Parses a locale name such as "ru_RU.UTF-8" or "pt_BR"; pure, for tests and callers with
    // their own locale.
    static std::string LanguageCodeOf(std::string_view locale);
    static SystemLanguage LanguageFromCode(std::string_view code);

    // Hands an http or https address to the desktop's opener (xdg-open, or the program named by
    // BF_URL_OPENER) as one argument, without a shell. False, with a warning, for any other
    // address or when the opener cannot be started.
    static bool OpenURL(std::string_view url);
    // The rule OpenURL applies: http(s) scheme, a host part, no control characters, at most 4096 bytes.
    static bool IsOpenableUrl(std::string_view url);

    // Frames per second a window aims for (FramePacer); -1 follows the display's rate.
    // Off-screen and headless runs keep their fixed frame time.
    static inline int targetFrameRate = 60;
    // Asks the running engine to stop after this frame.
    static void Quit();

private:
    static inline std::string version = "0.0.0";
};

}  // namespace bf
