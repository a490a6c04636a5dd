#pragma once
// A multicast callback. Raising iterates a snapshot, so handlers may subscribe or unsubscribe
// meanwhile (one removed meanwhile is not called).
//
// Two ways to stay subscribed:
//  - Subscribe returns an int token for Unsubscribe(token);
//  - Listen returns a Subscription, a move-only handle that unsubscribes when it is reset or
//    destroyed (a member of the listening object, say). It may outlive the event.
// A subscriber tied to an owner object (a component) is skipped once that object is destroyed,
// and its entry is dropped on the next subscribe, raise or count, so an event that outlives
// many short-lived listeners does not grow.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace marimo {

namespace detail {
struct EventSubCore {
    bool removed = false;
};
}  // namespace detail

// Removes its subscription when reset or destroyed; harmless once the event is gone.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::weak_ptr<detail::EventSubCore> core) : core_(std::move(core)) {}
    Subscription(Subscription&& other) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            core_ = std::move(other.core_);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (auto core = core_.lock()) core->removed = true;
        core_.reset();
    }
    // Subscribed, and the event still holds the entry.
    bool Active() const {
        auto core = core_.lock();
        return core && !core->removed;
    }

private:
    std::weak_ptr<detail::EventSubCore> core_;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    int Subscribe(Handler handler) { return Add(std::move(handler), nullptr)->token; }
    int Subscribe(const Object& owner, Handler handler) { return Add(std::move(handler), &owner.Token())->token; }
    [[nodiscard]] Subscription Listen(Handler handler) { return Subscription(Add(std::move(handler), nullptr)->core); }
    [[nodiscard]] Subscription Listen(const Object& owner, Handler handler) {
        return Subscription(Add(std::move(handler), &owner.Token())->core);
    }

    void Unsubscribe(int token) {
        for (auto it = subs_.begin(); it != subs_.end(); ++it)
            if ((*it)->token == token) {
                (*it)->core->removed = true;
                subs_.erase(it);
                return;
            }
    }
    void Unsubscribe(Subscription& subscription) { subscription.Reset(); }
    void Clear() {
        for (auto& s : subs_) s->core->removed = true;
        subs_.clear();
    }
    // Live subscribers (dead owners and removed handles are dropped first).
    size_t Count() const {
        Prune();
        return subs_.size();
    }

    void Invoke(Args... args) const {
        Prune();
        auto snapshot = subs_;
        for (auto& s : snapshot) {
            if (!s->Live()) continue;
            s->handler(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Sub {
        int token;
        Handler handler;
        LifeToken owner;  // never given: no owner
        std::shared_ptr<detail::EventSubCore> core = std::make_shared<detail::EventSubCore>();
        bool Live() const { return !core->removed && (!ownerSet || owner.Alive()); }
        bool ownerSet = false;
    };

    std::shared_ptr<Sub> Add(Handler handler, const LifeToken* owner) {
        Prune();
        auto sub = std::make_shared<Sub>(Sub{nextToken_++, std::move(handler), owner ? *owner : LifeToken()});
        sub->ownerSet = owner != nullptr;
        subs_.push_back(sub);
        return sub;
    }

    // Raising works on a snapshot, so erasing here never disturbs a raise in progress.
    void Prune() const {
        std::erase_if(subs_, [](const std::shared_ptr<Sub>& s) {
            if (s->Live()) return false;
            s->core->removed = true;
            return true;
        });
    }

    mutable std::vector<std::shared_ptr<Sub>> subs_;
    int nextToken_ = 1;
};

}  // namespace marimo
