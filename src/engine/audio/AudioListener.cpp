/*
 * Keeps one shared list of enabled listeners: enabling puts a listener at the back, where Active
 * reads, and disabling or destroying it hands hearing back to the one before.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <vector>

namespace bf {
namespace {

// Enabled listeners in the order they were enabled.
std::vector<AudioListener*>& Listening() {
    static std::vector<AudioListener*> list;
    return list;
}

void Forget(AudioListener* l) {
    auto& list = Listening();
    list.erase(std::remove(list.begin(), list.end(), l), list.end());
}

}  // namespace

AudioListener::~AudioListener() {
    Forget(this);
}

AudioListener* AudioListener::Active() {
    const auto& list = Listening();
    return list.empty() ? nullptr : list.back();
}

void AudioListener::OnEnable() {
    // Removing first keeps each listener in the list once.
    Forget(this);
    Listening().push_back(this);
}

void AudioListener::OnDisable() {
    Forget(this);
}

}  // namespace bf
