/*
 * Fetches a short text named by the project settings and compares its version with the running
 * build's. OnStart sends the request and returns; the callback later clears `waiting` and hands
 * the body to ApplyPublished, which stores the published version and fires the notice if it is
 * newer. SetVersionText builds its label from that stored version, so it belongs after the notice.
 */
#include "game/services/VersionChecker.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Application.h"
#include "engine/platform/Http.h"
#include "engine/ui/Text.h"
#include "game/localization/LangAdapter.h"
#include "game/services/VersionNumber.h"

namespace bf {
namespace {

// Accepts numbers from 1 to 600000 and drops the fraction, so 2500.9 gives 2500; anything else
// gives the fallback. The range is tested on the double, before the cast.
long Milliseconds(const char* pointer, long fallback) {
    const nlohmann::json& v = ProjectSettings::Value(pointer);
    return v.is_number() && v.get<double>() >= 1 && v.get<double>() <= 600000 ? static_cast<long>(v.get<double>()) : fallback;
}

// The address of the version file: the setting names either the file itself or its folder.
std::string VersionUrl() {
    std::string url = ProjectSettings::String("/services/versionCheck/url");
    // An empty setting turns the check off, and back() below needs a non-empty string.
    if (url.empty()) return url;
    if (url.back() == '/') url += VersionChecker::FileName;
    return url;
}

}  // namespace

void VersionChecker::OnStart() {
    const std::string url = VersionUrl();
    if (url.empty()) return;
    HttpRequest request;
    request.url = url;
    request.options.connectTimeoutMs = Milliseconds("/services/http/connectTimeoutMs", 3000);
    // The same range check serves a setting in seconds, with 0 meaning not set: 8 becomes 8000 ms.
    const long seconds = Milliseconds("/services/versionCheck/timeoutSeconds", 0);
    request.options.totalTimeoutMs = seconds > 0 ? seconds * 1000 : Milliseconds("/services/http/totalTimeoutMs", 5000);
    request.options.maxBodyBytes = kMaxTextBytes;
    waiting = true;
    // The answer may come after this component is destroyed, so the callback holds a Ref, not
    // `this`.
    Ref<VersionChecker> self(this);
    Http::Send(std::move(request), [self](HttpResult result) {
        VersionChecker* checker = self.Get();
        if (!checker) return;  // the scene is gone: nobody to tell
        checker->waiting = false;
        if (!result.ok) {
            LogInfo("version check failed: {}", result.error);
            return;
        }
        checker->ApplyPublished(result.body, Application::Version());
    });
}

bool VersionChecker::ApplyPublished(const std::string& text, const std::string& ownVersion) {
    std::string_view published(text);
    if (published.size() > kMaxTextBytes) published = published.substr(0, kMaxTextBytes);
    // The mark must go before parsing: Trim keeps its bytes and Parse would reject them.
    if (published.substr(0, 3) == "\xEF\xBB\xBF") published.remove_prefix(3);  // a UTF-8 byte-order mark
    published = VersionNumber::Trim(published.substr(0, published.find(';')));
    LogInfo("latest published version: {}", VersionNumber::ForLog(published));
    const auto theirs = VersionNumber::Parse(published);
    const auto ours = VersionNumber::Parse(ownVersion);
    // Without two readable versions nothing is compared and the stored version stays as it was.
    if (!theirs || !ours) return false;
    // Only digits, dots and spaces remain in a text that parsed; the length keeps labels sane.
    actualVersion = std::string(published.substr(0, kMaxVersionLength));
    // 1.3.9 against a published 1.4.0 is 10309 against 10400, so the notice fires; equal versions
    // stay quiet.
    if (*ours >= *theirs) return false;
    OnNewVersionFound.Invoke();
    return true;
}

void VersionChecker::SetVersionText(Text* text) {
    if (!text) return;
    text->text = LangAdapter::FindEntry("Menu", "UpdateAvailable_start").value_or("") + actualVersion +
                 LangAdapter::FindEntry("Menu", "UpdateAvailable_end").value_or("");
}

void VersionChecker::Describe(TypeBuilder<VersionChecker>& t) {
    t.Field("OnNewVersionFound", &VersionChecker::OnNewVersionFound)
        .Field("actualVersion", &VersionChecker::actualVersion)
        .Method("SetVersionText", &VersionChecker::SetVersionText);
}

}  // namespace bf
