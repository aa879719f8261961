#pragma once
// Asks the game's web host for the latest published version when its scene starts and, when
// that is newer than this build, fires OnNewVersionFound (the scene shows an update notice).
// The fetch never holds up a frame: it runs on the engine's HTTP worker and its answer is
// applied at the start of a later frame. The fetched text is untrusted: its length is capped,
// only its version part is used, and nothing of it becomes a path or a command.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/data/ActionList.h"

namespace bf {

class Text;
template <class T>
class TypeBuilder;

class VersionChecker : public Behaviour {
public:
    static constexpr const char* FileName = "vorelactualversion.txt";
    static constexpr std::size_t kMaxTextBytes = 1024;
    static constexpr std::size_t kMaxVersionLength = 32;

    ActionList OnNewVersionFound;
    std::string actualVersion;  // the published version: the fetched text before its first ";"

    // "Version <actualVersion> is out!" in the player's language.
    void SetVersionText(Text* text);
    // What the answer's text does: keeps the version part and fires the notice when it is newer
    // than `ownVersion`. True when it fired.
    bool ApplyPublished(const std::string& text, const std::string& ownVersion);
    bool Waiting() const { return waiting; }

    void OnStart() override;

    static void Describe(TypeBuilder<VersionChecker>& t);

private:
    bool waiting = false;
};

}  // namespace bf
