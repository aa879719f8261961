#pragma once
// Deferred calls by time and tag for any code, on one behaviour that lives in the scene. A
// scheduled call survives its caller being disabled or returned to the pool.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

class SmartInvoke : public Behaviour {
public:
    using Action = std::function<void()>;
    using MyPredicate = std::function<bool()>;

    struct Info {
        std::string key;
        Action action;   // taken (cleared) when it runs, so it runs at most once
        float time = 0;  // seconds left
        bool scaled = true;
        bool onClock = false;
    };

    // Runs `action` once after `time` seconds of game time (scaledTime) or unscaled time.
    static void Invoke(Action action, float time, const std::string& tag = "", bool scaledTime = true);
    // Takes every call with this tag off the clock; a later ResumeInvoke still runs it.
    static void CancelInvoke(const std::string& tag);
    // Runs now, in scheduling order, every not yet run call with this tag; true if any ran.
    static bool ResumeInvoke(const std::string& target);
    // Runs `a` once, at the first test (now, then once a frame) in which `p` holds.
    static void WhenTrue(MyPredicate p, Action a);

    static SmartInvoke* Instance();

    void OnCreate() override;
    void OnDestroy() override;
    void Update() override;

    size_t PendingCount() const;

private:
    static SmartInvoke* FindOrCreate();
    Coroutine WaitFor(MyPredicate p, Action a);
    static void Run(Action& action);

    std::vector<std::unique_ptr<Info>> delegates;  // scheduling order
    std::vector<Info*> clock;                      // subscription order
    std::vector<std::unique_ptr<Info>> spare;      // fired records, reused by later calls

    static inline Ref<SmartInvoke> instance;
    static inline bool destroyed = false;
    static inline uint64_t destroyedInScene = 0;  // serial of the scene whose instance died
};

}  // namespace bf
