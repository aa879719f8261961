/*
 * Turns the environment's locale into a language and passes checked web addresses to the launcher.
 * Language lookup runs as a chain: the first non-empty variable is cut down to a lower-case code,
 * which is then matched against a fixed table. Nothing is cached, so each query reads the
 * environment again.
 */
#include "engine/input/Application.h"

#include <cctype>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/UrlLauncher.h"

namespace bf {

namespace {

const char* LocaleFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) return v;
    }
    return "";
}

// Only s is folded to lower case, so prefix must already be lower case or its letters can't match.
bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

std::string Application::LanguageCodeOf(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        // Stops at the first non-letter: "pt_BR" gives "pt", while "C.UTF-8" gives "c", which
        // falls back to "en" below.
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (code.size() < 2 || code.size() > 3 || code == "c" || code == "posix") return "en";
    return code;
}

SystemLanguage Application::LanguageFromCode(std::string_view code) {
    static constexpr std::pair<std::string_view, SystemLanguage> table[] = {
        {"en", SystemLanguage::English},   {"ru", SystemLanguage::Russian},    {"ko", SystemLanguage::Korean},
        {"es", SystemLanguage::Spanish},   {"uk", SystemLanguage::Ukrainian},  {"pt", SystemLanguage::Portuguese},
        {"de", SystemLanguage::German},    {"fr", SystemLanguage::French},
    };
    // The match is exact, so "RU" or an unlisted code such as "it" gives Unknown.
    for (const auto& [c, language] : table)
        if (c == code) return language;
    return SystemLanguage::Unknown;
}

std::string Application::SystemLanguageCode() { return LanguageCodeOf(LocaleFromEnvironment()); }

SystemLanguage Application::GetSystemLanguage() { return LanguageFromCode(SystemLanguageCode()); }

bool Application::IsOpenableUrl(std::string_view url) {
    if (url.size() > 4096) return false;
    size_t rest = 0;
    if (StartsWithIgnoreCase(url, "https://")) rest = 8;
    else if (StartsWithIgnoreCase(url, "http://")) rest = 7;
    else return false;
    if (rest >= url.size() || url[rest] == '/') return false;  // no host
    for (char c : url) {
        // Without the unsigned cast, UTF-8 bytes from 0x80 up could be negative and count as
        // control characters.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool Application::OpenURL(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        LogWarning("OpenURL: refused an address that is not a plain http(s) URL");
        return false;
    }
    return LaunchUrl(std::string(url));
}

void Application::Quit() {
    if (Engine* e = Engine::Current()) e->RequestQuit();
}

}  // namespace bf
