/*
 * Serves texts from one static table that holds the current language. Lookups go through
 * StoredPages, which makes sure that an instance exists and then that the table matches
 * currentLanguage. Changes of language go through SetLanguage, which reloads the table before it
 * raises the event. Table and language are static and outlive an instance, but the next registered
 * instance chooses the language afresh in OnCreate.
 */
#include "game/localization/LangAdapter.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Application.h"
#include "game/core/PlayerSettings.h"

namespace bf {
namespace {

using Language = LangAdapter::Language;

Language Wrapped(int index) {
    const int n = LangAdapter::kLanguageCount;
    // The % operator keeps the sign, so n is added before the second one: stepping back from
    // English gives -1, then 3, Spanish. Stepping on from Spanish gives 4, then 0.
    return static_cast<Language>(((index % n) + n) % n);
}

// "lang/english.xml" when the file can be found, else the resource name.
std::string FileLabel(std::string_view name) {
    std::string error;
    if (auto file = Assets::Resolve(name, AssetKind{"lang", {".xml", ".txt", ".json"}}, error)) return file->relative;
    return std::string(name);
}

}  // namespace

LangAdapter* LangAdapter::Instance() {
    if (LangAdapter* live = _instance.Get()) return live;
    Scene* scene = Scene::Active();
    if (!scene) return nullptr;
    scene->CreateObject("LangAdapter").AddComponent<LangAdapter>();
    // Reads back what OnCreate registered while the component was being added.
    return _instance.Get();
}

void LangAdapter::OnCreate() {
    // One registered instance per scene; a second one still switches languages for its button.
    if (_instance) return;
    // Registered before the language is set, because SetLanguage raises the event through
    // `_instance`, and a lookup from a listener would reach Instance(), which makes another object
    // when none is registered.
    _instance.Reset(this);
    SetSystemLanguage();
    Load();
}

std::optional<std::string> LangAdapter::FindEntry(std::string_view categoryName, std::string_view entryName) {
    const std::vector<std::string>& pages = StoredPages(categoryName, entryName);
    if (pages.empty()) return std::nullopt;
    return pages.front();
}

std::string_view LangAdapter::EntryText(std::string_view categoryName, std::string_view entryName) {
    const std::vector<std::string>& pages = StoredPages(categoryName, entryName);
    return pages.empty() ? std::string_view() : std::string_view(pages.front());
}

std::vector<std::string> LangAdapter::FindEntries(std::string_view categoryName, std::string_view entryName) {
    return StoredPages(categoryName, entryName);
}

const std::vector<std::string>& LangAdapter::StoredPages(std::string_view categoryName, std::string_view entryName) {
    // Called for its effect: a new instance picks the system language before the table is
    // consulted. Load is still needed after it, since a live instance returns at once even when
    // ForgetTable has dropped the table.
    Instance();
    Load();
    // Misses return the shared static list, so the returned reference never points to a temporary.
    if (categoryName.empty() || entryName.empty()) return emptyList;
    auto category = entries->find(categoryName);
    if (category == entries->end()) return emptyList;
    auto entry = category->second.find(entryName);
    return entry == category->second.end() ? emptyList : entry->second;
}

void LangAdapter::SetLanguage(Language language) {
    // Wrapping keeps the value a valid index into `pathes`, whatever number was cast to Language.
    currentLanguage = Wrapped(static_cast<int>(language));
    // Must come before the event, so that listeners asking for their texts get the new language.
    Load();
    if (LangAdapter* live = _instance.Get(); live && !live->OnLanguageChanged.Empty()) live->OnLanguageChanged.Invoke();
}

LangAdapter::Language LangAdapter::LanguageForCode(std::string_view code) {
    if (code == "ru" || code == "uk" || code == "be") return Language::Russian;
    if (code == "ko") return Language::Korean;
    if (code == "es") return Language::Spanish;
    return Language::English;
}

void LangAdapter::SetSystemLanguage() {
    // A language the player chose in the settings stands in for the device's.
    const int chosen = PlayerSettings::Current().language;
    // A value outside the list, such as -1, leaves the choice to the device's language.
    if (chosen >= 0 && chosen < kLanguageCount) SetLanguage(static_cast<Language>(chosen));
    else SetLanguage(LanguageForCode(Application::SystemLanguageCode()));
}

void LangAdapter::NextLanguage() { SetLanguage(Wrapped(static_cast<int>(currentLanguage) + 1)); }

void LangAdapter::PrevLanguage() { SetLanguage(Wrapped(static_cast<int>(currentLanguage) - 1)); }

// Without a table, Load reads the file again even though the language is the same.
void LangAdapter::ForgetTable() { entries.reset(); }

void LangAdapter::Load() {
    // The missing table is tested first because both language fields start as English; comparing
    // them alone would skip the very first load.
    if (!entries) entries.emplace();
    else if (lastLoadedLanguage == currentLanguage) return;
    // Set before the file is read, so a missing or broken file is tried once and not again at
    // every lookup.
    lastLoadedLanguage = currentLanguage;
    // Categories stay, emptied: one missing from this language's file yields nothing.
    for (auto& category : *entries) category.second.clear();
    ReadFile(currentLanguage);
}

void LangAdapter::ReadFile(Language language) {
    const std::string_view name = pathes[static_cast<size_t>(language)];
    std::optional<std::string> text = Assets::LoadText(name);  // a missing file is logged there
    // The table then stays with its emptied categories, and lookups find nothing until another
    // load fills it.
    if (!text) return;
    std::string error;
    if (!LanguageFile::Fill(*text, *entries, error)) {
        LogError("{}: the language file is not well-formed XML: {}", FileLabel(name), error);
        return;
    }
    LogInfo("Language info loaded successfully");
}

void LangAdapter::Describe(TypeBuilder<LangAdapter>& t) {
    t.Method("NextLanguage", &LangAdapter::NextLanguage).Method("PrevLanguage", &LangAdapter::PrevLanguage);
}

}  // namespace bf
