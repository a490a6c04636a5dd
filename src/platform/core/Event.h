#pragma once
// A multicast callback. Subscribe returns a token for unsubscribing. Raising iterates a snapshot,
// so handlers may subscribe or unsubscribe meanwhile (one removed meanwhile is not called). A
// subscriber tied to an object (a component) is skipped once that object is destroyed.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Object.h"

namespace marimo {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    int Subscribe(Handler handler) { return Add(std::move(handler), nullptr); }
    int Subscribe(const Object& owner, Handler handler) { return Add(std::move(handler), owner.Token()); }
    void Unsubscribe(int token) {
        for (auto it = subs_.begin(); it != subs_.end(); ++it)
            if ((*it)->token == token) {
                (*it)->removed = true;
                subs_.erase(it);
                return;
            }
    }
    void Clear() {
        for (auto& s : subs_) s->removed = true;
        subs_.clear();
    }
    size_t Count() const { return subs_.size(); }

    void Invoke(Args... args) const {
        auto snapshot = subs_;
        for (auto& s : snapshot) {
            if (s->removed) continue;
            if (s->owner && !s->owner->alive) continue;
            s->handler(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Sub {
        int token;
        Handler handler;
        std::shared_ptr<LifeToken> owner;
        bool removed = false;
    };

    int Add(Handler handler, std::shared_ptr<LifeToken> owner) {
        int token = nextToken_++;
        subs_.push_back(std::make_shared<Sub>(Sub{token, std::move(handler), std::move(owner)}));
        return token;
    }

    std::vector<std::shared_ptr<Sub>> subs_;
    int nextToken_ = 1;
};

}  // namespace marimo
