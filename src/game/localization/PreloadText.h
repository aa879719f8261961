#pragma once
// Fills the text label on its object from one language entry, through an optional pattern in
// which every "*" stands for the entry's text, and again whenever the language changes.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

template <class T>
class TypeBuilder;
class Text;

class PreloadText : public Behaviour {
public:
    Ref<Text> text;        // found before the first frame
    std::string category;
    std::string entry;
    std::string textTemplate;  // "template" in data; may be empty: then the label is the entry's text alone

    void SetupText();

    void OnStart() override;
    void OnDestroy() override;
    static void Describe(TypeBuilder<PreloadText>& t);
};

}  // namespace bf
