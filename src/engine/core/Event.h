/*
 * Keeps a list of subscription records and calls the live ones in the order they were added.
 * Removal only marks a record; Sweep erases marked records once no Invoke is running, which lets a
 * callback subscribe, unsubscribe or invoke the same event again. Each record carries a key,
 * compared when unsubscribing, and a handle, checked before the call to see whether the owner
 * still exists. Nothing here locks, so calls from several threads need outside synchronisation.
 */
#pragma once
// Event<Args...>: callbacks keyed by (owner, member function), so Subscribe and Unsubscribe pair
// up like delegates. A subscription whose owner (an Object) was destroyed is dropped, never called.
// Callbacks subscribed or removed while the event runs take effect after it.
#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace bf {

template <class... Args>
class Event {
public:
    template <class O>
    void Subscribe(O* owner, void (O::*method)(Args...)) {
        if (!owner) return;
        // The lambda holds the raw owner pointer, and Invoke checks the handle before using it. An
        // owner that yields no handle is not checked, so it must unsubscribe before it dies.
        Add(Key(owner, method), OwnerHandle(owner), [owner, method](Args... a) { (owner->*method)(a...); });
    }
    template <class O>
    void Unsubscribe(O* owner, void (O::*method)(Args...)) {
        Remove(Key(owner, method));
    }
    // A free function or static method.
    void Subscribe(void (*function)(Args...)) {
        Add(Key(nullptr, function), {}, [function](Args... a) { function(a...); });
    }
    void Unsubscribe(void (*function)(Args...)) { Remove(Key(nullptr, function)); }
    // A callable tied to an owner object, removed with Unsubscribe(owner).
    void Subscribe(const Object* owner, std::function<void(Args...)> callback) {
        subscriptions.push_back(std::make_unique<Subscription>(Subscription{
            Key(owner, 0), owner ? owner->GetHandle() : Handle{}, owner != nullptr, std::move(callback), false}));
    }
    // Removes every subscription of an owner.
    void Unsubscribe(const void* owner) {
        for (auto& s : subscriptions)
            if (s->key.owner == owner) s->removed = true;
        Sweep();
    }
    void Clear() {
        for (auto& s : subscriptions) s->removed = true;
        Sweep();
    }

    void Invoke(Args... args) {
        ++invoking;
        // Callbacks added during the walk land at n or beyond and wait for the next Invoke.
        const size_t n = subscriptions.size();
        for (size_t i = 0; i < n; ++i) {
            Subscription& s = *subscriptions[i];  // stays put while the list grows
            // A callback removed earlier in this walk is skipped at once; only erasing its record
            // waits.
            if (s.removed) continue;
            if (s.hasOwner && !Object::IsAlive(s.ownerHandle)) {
                s.removed = true;
                continue;
            }
            // One failing callback must not stop the others. An escaping exception would also
            // leave invoking raised, and Sweep would never erase again.
            try {
                s.call(args...);
            } catch (const std::exception& e) {
                LogError("event callback failed: {}", e.what());
            } catch (...) {
                LogError("event callback failed");
            }
        }
        --invoking;
        Sweep();
    }

    size_t Count() const {
        return static_cast<size_t>(std::count_if(subscriptions.begin(), subscriptions.end(), [](const auto& s) {
            return !s->removed && (!s->hasOwner || Object::IsAlive(s->ownerHandle));
        }));
    }
    bool Empty() const { return Count() == 0; }

private:
    struct SubscriptionKey {
        const void* owner;
        std::array<unsigned char, 16> method;
        bool operator==(const SubscriptionKey&) const = default;
    };
    struct Subscription {
        SubscriptionKey key;
        Handle ownerHandle;
        bool hasOwner;
        std::function<void(Args...)> call;
        bool removed;
    };

    template <class M>
    static SubscriptionKey Key(const void* owner, M method) {
        static_assert(sizeof(M) <= 16);
        // The unused bytes stay zero, so comparing all 16 works for pointers of any smaller size.
        SubscriptionKey k{owner, {}};
        std::memcpy(k.method.data(), &method, sizeof(M));
        return k;
    }
    template <class O>
    static Handle OwnerHandle(O* owner) {
        if constexpr (std::is_base_of_v<Object, O>) return static_cast<const Object*>(owner)->GetHandle();
        else if constexpr (std::is_polymorphic_v<O>) {
            // An owner known only through an interface may still be an Object, which only a
            // runtime cast can tell.
            auto* o = dynamic_cast<const Object*>(owner);
            return o ? o->GetHandle() : Handle{};
        } else
            return {};
    }
    void Add(const SubscriptionKey& key, Handle handle, std::function<void(Args...)> call) {
        // Subscribing twice calls twice, as delegates do.
        subscriptions.push_back(
            std::make_unique<Subscription>(Subscription{key, handle, handle.index != 0, std::move(call), false}));
    }
    void Remove(const SubscriptionKey& key) {
        // Removes the last matching subscription, as delegates do.
        for (size_t i = subscriptions.size(); i-- > 0;) {
            // Skipping marked records lets two removals during one Invoke take away two equal
            // subscriptions: the first marks the later one, the second the earlier.
            if (!subscriptions[i]->removed && subscriptions[i]->key == key) {
                subscriptions[i]->removed = true;
                break;
            }
        }
        Sweep();
    }
    void Sweep() {
        if (invoking > 0) return;
        subscriptions.erase(std::remove_if(subscriptions.begin(), subscriptions.end(),
                                           [](const auto& s) { return s->removed; }),
                            subscriptions.end());
    }

    std::vector<std::unique_ptr<Subscription>> subscriptions;
    int invoking = 0;
};

}  // namespace bf
