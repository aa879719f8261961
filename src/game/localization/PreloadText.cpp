/*
 * Keeps a label in step with the current language: filled once on start, then on each change
 * through a subscription that lasts until destruction.
 */
#include "game/localization/PreloadText.h"

#include "engine/data/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/localization/LangAdapter.h"

namespace bf {

void PreloadText::OnStart() {
    text.Reset(GetComponent<Text>());
    SetupText();
    if (LangAdapter* adapter = LangAdapter::Instance()) adapter->OnLanguageChanged.Subscribe(this, &PreloadText::SetupText);
}

void PreloadText::OnDestroy() {
    // Must name the same object and method as OnStart, or the adapter would keep calling a
    // destroyed component.
    if (LangAdapter* adapter = LangAdapter::Existing()) adapter->OnLanguageChanged.Unsubscribe(this, &PreloadText::SetupText);
}

void PreloadText::SetupText() {
    const std::string value = LangAdapter::FindEntry(category, entry).value_or(std::string());
    std::string shown;
    if (textTemplate.empty()) {
        shown = value;
    } else {
        for (char c : textTemplate) {
            // The inserted text is not scanned again: template "<*>" with entry "a*b" shows
            // "<a*b>".
            if (c == '*') shown += value;
            else shown += c;
        }
    }
    if (Text* label = text.Get()) label->text = std::move(shown);
}

void PreloadText::Describe(TypeBuilder<PreloadText>& t) {
    t.Field("category", &PreloadText::category)
        .Field("entry", &PreloadText::entry)
        .Field("template", &PreloadText::textTemplate)
        .Method("SetupText", &PreloadText::SetupText);
}

}  // namespace bf
