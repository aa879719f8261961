#pragma once
// Counts the visits to the range and the time spent on it, keeps both in the settings store and
// shows them, with the store's word to the player when it has one (progress not saved, a damaged
// file set aside). The range's one owner of progress: it loads when created and saves when the
// app is paused and when it is destroyed.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

class Text;
template <class T>
class TypeBuilder;

class SandboxTally : public Behaviour {
public:
    static constexpr const char* VisitsKey = "sandboxVisits";
    static constexpr const char* SecondsKey = "sandboxSeconds";

    Ref<Text> label;

    void OnCreate() override;
    void Update() override;
    void OnPause(bool paused) override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<SandboxTally>& t);

private:
    void Save() const;
    void Show();

    int visits = 0;
    float seconds = 0;  // game time on the range over every visit
    int shownSeconds = -1;
    std::string storeStatus;
};

}  // namespace bf
