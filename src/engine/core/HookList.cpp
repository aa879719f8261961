/*
 * Keeps the behaviours of one hook sorted by execution order and creation index, so insertion and
 * removal find their place by binary search. While ForEach walks, Add queues in pending and Remove
 * blanks the slot; Settle applies both when the outermost walk ends.
 */
#include "engine/core/HookList.h"

#include <algorithm>

#include "engine/core/Behaviour.h"

namespace bf {

HookList::Entry HookList::EntryOf(Behaviour* b) {
    return Entry{b, b->Type().executionOrder, b->CreationIndex()};
}

void HookList::Add(Behaviour* b) {
    Entry e = EntryOf(b);
    if (walking > 0) {
        pending.push_back(e);
        return;
    }
    entries.insert(std::upper_bound(entries.begin(), entries.end(), e, Before), e);
}

void HookList::Remove(Behaviour* b) {
    Entry e = EntryOf(b);
    auto it = std::lower_bound(entries.begin(), entries.end(), e, Before);
    if (it != entries.end() && it->behaviour == b) {
        if (walking > 0) {
            // The blanked entry keeps its order and index, so the binary search still works for
            // later removals in this walk.
            it->behaviour = nullptr;
            hasHoles = true;
        } else {
            entries.erase(it);
        }
        return;
    }
    auto p = std::find_if(pending.begin(), pending.end(), [b](const Entry& x) { return x.behaviour == b; });
    if (p != pending.end()) pending.erase(p);
}

void HookList::Settle() {
    if (hasHoles) {
        entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.behaviour; }),
                      entries.end());
        hasHoles = false;
    }
    for (const Entry& e : pending) entries.insert(std::upper_bound(entries.begin(), entries.end(), e, Before), e);
    pending.clear();
}

}  // namespace bf
