#pragma once
// A behaviour that records the hooks it receives as "name.Hook" lines in a shared journal.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace bf::test {

struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& who, const char* hook) { lines.push_back(who + "." + hook); }
    void Clear() { lines.clear(); }
};

class Probe : public Behaviour {
public:
    // Probes created while this is set write to it from their very first hook.
    static inline Journal* nextJournal = nullptr;
    Journal* journal = nextJournal;
    std::string label;  // defaults to the object's name
    bool recordFixedSteps = false;  // fixed steps depend on frame timing; most tests leave them out

    void OnCreate() override { Note("OnCreate"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnStart() override { Note("OnStart"); }
    void FixedStep() override {
        if (recordFixedSteps) Note("FixedStep");
    }
    void Update() override { Note("Update"); }
    void AfterUpdate() override { Note("AfterUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnPause(bool paused) override { Note(paused ? "OnPause(true)" : "OnPause(false)"); }

private:
    void Note(const char* hook) {
        if (journal) journal->Add(label.empty() ? Name() : label, hook);
    }
};

}  // namespace bf::test
