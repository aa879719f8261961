#pragma once
// The behaviours that receive one hook, in execution order then creation order. Changes made
// while the list is being walked wait until the walk ends, so a walk sees a stable snapshot.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bf {

class Behaviour;

class HookList {
public:
    void Add(Behaviour* b);
    void Remove(Behaviour* b);
    size_t Size() const { return entries.size(); }
    void Reserve(size_t n) { entries.reserve(n); }

    template <class F>
    void ForEach(F&& f) {
        ++walking;
        const size_t n = entries.size();
        for (size_t i = 0; i < n; ++i)
            if (Behaviour* b = entries[i].behaviour) f(*b);
        if (--walking == 0) Settle();
    }

private:
    struct Entry {
        Behaviour* behaviour;
        int order;
        uint64_t index;
    };
    static Entry EntryOf(Behaviour* b);
    static bool Before(const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order < b.order : a.index < b.index;
    }
    void Settle();

    std::vector<Entry> entries;
    std::vector<Entry> pending;
    int walking = 0;
    bool hasHoles = false;
};

}  // namespace bf
