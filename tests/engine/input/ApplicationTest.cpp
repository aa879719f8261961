/*
 * Tests the lookup of the system language and the opening of web addresses. The locale test
 * changes environment variables of the whole process and puts them back at the end. For addresses,
 * BF_URL_OPENER points to a small script that records its arguments in a file. That script runs as
 * a separate process, so the tests have to wait for its file, or wait long enough to show that
 * none appears.
 */
#include "engine/input/Application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "TestPaths.h"
#include "engine/core/Log.h"

namespace bf {
namespace {

TEST(ApplicationTest, LanguageCodeFromLocaleNames) {
    // The code is what stands before the underscore or the dot. Names that hold no language, such
    // as "C", "POSIX", an empty text or a single letter, give "en"; "C.UTF-8" is cut to "C" and
    // ends there too.
    const std::pair<const char*, const char*> cases[] = {
        {"ru_RU.UTF-8", "ru"}, {"ko_KR", "ko"}, {"es", "es"}, {"uk_UA.utf8", "uk"}, {"pt_BR.UTF-8", "pt"},
        {"en_US.UTF-8", "en"}, {"C", "en"},     {"POSIX", "en"}, {"", "en"},          {"C.UTF-8", "en"},
        {"x", "en"},
    };
    for (const auto& [locale, code] : cases) EXPECT_EQ(Application::LanguageCodeOf(locale), code) << locale;
    EXPECT_EQ(Application::LanguageFromCode("ru"), SystemLanguage::Russian);
    EXPECT_EQ(Application::LanguageFromCode("zz"), SystemLanguage::Unknown);
}

TEST(ApplicationTest, SystemLanguageFollowsLocalePrecedence) {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[3];
    // Tells a variable that was unset from one that was set to an empty text, so each can be
    // restored as it was. The values are copied because a later setenv may invalidate the pointer
    // from getenv.
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(names[i]);
        had[i] = v != nullptr;
        if (v) saved[i] = v;
    }
    setenv("LANG", "es_ES.UTF-8", 1);
    setenv("LC_MESSAGES", "ko_KR.UTF-8", 1);
    // LC_ALL outranks the other two, so it must be absent for LC_MESSAGES (ko) to win over LANG
    // (es). Once it is set, its Russian wins over both.
    unsetenv("LC_ALL");
    EXPECT_EQ(Application::SystemLanguageCode(), "ko");
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    EXPECT_EQ(Application::GetSystemLanguage(), SystemLanguage::Russian);
    for (int i = 0; i < 3; ++i) {
        if (had[i]) setenv(names[i], saved[i].c_str(), 1);
        else unsetenv(names[i]);
    }
}

// A fake opener that writes each of its arguments on its own line.
class OpenUrlTest : public ::testing::Test {
protected:
    OpenUrlTest() {
        script = dir.Path() / "opener.sh";
        record = dir.Path() / "argv.txt";
        // The count line is written after all the arguments, so it also marks the record as
        // complete.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << record.string()
                              << "'; done\nprintf 'count=%s\\n' \"$#\" >> '" << record.string() << "'\n";
        // Without the execute permission the script could not be started as a program.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        setenv("BF_URL_OPENER", script.c_str(), 1);
    }
    ~OpenUrlTest() override { unsetenv("BF_URL_OPENER"); }

    // Polls for up to 200 × 20 ms, about 4 seconds, until the closing count line is there.
    // Argument lines alone may be a half-written record. On a timeout the result is empty, which
    // fails the caller's comparison.
    std::string WaitForRecord() {
        for (int i = 0; i < 200; ++i) {
            std::ifstream in(record);
            std::stringstream s;
            s << in.rdbuf();
            if (s.str().find("count=") != std::string::npos) return s.str();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return {};
    }

    test::TempDir dir;
    std::filesystem::path script, record;
};

TEST_F(OpenUrlTest, HostileUrlArrivesAsOneArgumentAndRunsNothing) {
    const std::filesystem::path pwned = dir.Path() / "pwned";
    // The address holds spaces, semicolons and command substitutions. A shell that interpreted it
    // would split it or create the file named here.
    const std::string url = "http://x/;touch " + pwned.string() + ";$(touch " + pwned.string() + ")`id`";
    ASSERT_TRUE(Application::OpenURL(url));
    // One line equal to the whole address and a count of 1 show that the spaces did not split it.
    EXPECT_EQ(WaitForRecord(), url + "\ncount=1\n");
    EXPECT_FALSE(std::filesystem::exists(pwned));
}

TEST_F(OpenUrlTest, OnlyPlainHttpAddressesAreOpened) {
    LogCapture log;
    // Each entry breaks a rule: another scheme or none, no host, a line break, or a leading dash
    // that a program could take for an option.
    const char* refused[] = {"$(id)", "file:///etc/passwd", "javascript:alert(1)", "-h", "http://", "https:///x",
                             "http://a\nb", "ftp://example.com", ""};
    for (const char* url : refused) EXPECT_FALSE(Application::OpenURL(url)) << url;
    // The address is well formed but 5007 characters long, which is over the accepted length.
    EXPECT_FALSE(Application::IsOpenableUrl(std::string(5000, 'a').insert(0, "http://")));
    // The scheme is matched without regard to case.
    EXPECT_TRUE(Application::IsOpenableUrl("HTTPS://example.com/page?q=1"));
    // Gives a script started by mistake time to write its record before the test claims there is
    // none.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(record));
    EXPECT_FALSE(log.Records().empty());
}

TEST_F(OpenUrlTest, MissingOpenerFailsCleanly) {
    setenv("BF_URL_OPENER", (dir.Path() / "no-such-program").c_str(), 1);
    // The result also tells whether the opener could be started, not only whether the address was
    // acceptable.
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
}

}  // namespace
}  // namespace bf
