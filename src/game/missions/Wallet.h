#pragma once
// The skull balance of the podium, on a label.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

class CharacterLibrary;
class Text;
template <class T>
class TypeBuilder;

class Wallet : public Behaviour {
public:
    Ref<Text> text;
    Ref<CharacterLibrary> characterLibrary;

    void OnStart() override;
    void OnDestroy() override;
    static void Describe(TypeBuilder<Wallet>& t);

private:
    void Show(int value);
};

}  // namespace bf
