/*
 * Keeps a label in step with the library's SkullValue: OnStart subscribes Show to its changes and
 * OnDestroy ends that.
 */
#include "game/missions/Wallet.h"

#include <string>

#include "engine/data/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/missions/CharacterLibrary.h"

namespace bf {

void Wallet::OnStart() {
    CharacterLibrary* library = characterLibrary.Get();
    if (!library) return;
    // Written once by hand, since the subscription alone would leave the label unset until the
    // next change.
    Show(library->SkullValue);
    library->SkullValueChanged.Subscribe(this, &Wallet::Show);
}

void Wallet::OnDestroy() {
    if (CharacterLibrary* library = characterLibrary.Get()) library->SkullValueChanged.Unsubscribe(this, &Wallet::Show);
}

void Wallet::Show(int value) {
    if (Text* t = text.Get()) t->text = std::to_string(value);
}

void Wallet::Describe(TypeBuilder<Wallet>& t) {
    t.Field("text", &Wallet::text).Field("characterLibrary", &Wallet::characterLibrary);
}

}  // namespace bf
