#pragma once
// Every text the game shows: the language file of the current language, loaded into one table
// shared by all scenes, looked up by category and entry. The instance of a scene is made on the
// first lookup (or is the one placed in the scene) and starts from the system language; a
// language picked with NextLanguage / PrevLanguage lasts until the next scene.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/localization/LanguageFile.h"

namespace bf {

template <class T>
class TypeBuilder;

class LangAdapter : public Behaviour {
public:
    enum class Language { English = 0, Russian = 1, Korean = 2, Spanish = 3 };
    static constexpr int kLanguageCount = 4;

    // Resource names of the language files, in Language order.
    static constexpr std::array<std::string_view, kLanguageCount> pathes{"english", "russian", "korean", "spanish"};

    // Raised after every SetLanguage.
    Event<> OnLanguageChanged;

    // The live instance of the active scene, made on demand; null only without an active scene.
    static LangAdapter* Instance();
    // The live instance if there is one; never makes one.
    static LangAdapter* Existing() { return _instance.Get(); }

    static Language CurrentLanguage() { return currentLanguage; }

    // The first page of an entry; nothing when a name is empty or absent.
    static std::optional<std::string> FindEntry(std::string_view categoryName, std::string_view entryName);
    static std::optional<std::string> FindEntry(std::string_view entryName) { return FindEntry("main", entryName); }
    // The entry's first page without a copy (empty when missing), for captions rebuilt each
    // time a number on them changes; valid until the language changes.
    static std::string_view EntryText(std::string_view categoryName, std::string_view entryName);
    // Every page of an entry, or none. A copy: labels keep their pages through a change of language.
    static std::vector<std::string> FindEntries(std::string_view categoryName, std::string_view entryName);

    static void SetLanguage(Language language);
    // Russian for Russian, Ukrainian and Belarusian; Korean; Spanish; English for everything else;
    // unless the player chose a language in the settings, which then stands.
    static void SetSystemLanguage();
    static Language LanguageForCode(std::string_view isoCode);
    void NextLanguage();
    void PrevLanguage();

    // The table of the loaded language: categories by name, entries by name, pages in file order.
    // Empty until the first load; a reload empties categories but keeps them.
    static const std::optional<LanguageFile::Table>& Entries() { return entries; }
    // Drops the table so that the next lookup reads the file again (after the assets changed).
    static void ForgetTable();

    void OnCreate() override;
    static void Describe(TypeBuilder<LangAdapter>& t);

    static inline const std::vector<std::string> emptyList{};

private:
    // Fills the table from the current language's file unless it already holds it.
    static void Load();
    // The table's own list, valid only until the next language change.
    static const std::vector<std::string>& StoredPages(std::string_view categoryName, std::string_view entryName);
    static void ReadFile(Language language);

    static inline Ref<LangAdapter> _instance;
    static inline Language currentLanguage = Language::English;
    static inline Language lastLoadedLanguage = Language::English;
    static inline std::optional<LanguageFile::Table> entries;
};

}  // namespace bf
