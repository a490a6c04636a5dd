#pragma once
// A per-component finite-state machine over an enum, with hooks per state:
// entry (a plain function or a routine), frame, physics step, exit and finally.
//
// Rules:
//  - a change to the current state is ignored (a request already held stays held);
//  - leaving a state runs its exit hook, then its finally hook, then the new state's entry;
//    a plain entry runs at once, inside the request;
//  - a routine entry starts inside the request (its first step runs there) and the machine
//    reads as being in the new state from then on; until the routine ends the machine is in
//    transition: frame and physics hooks are not called, and a change requested meanwhile (also
//    by the routine itself) is held, the newest replacing an older one, and applied in the first
//    frame phase after the routine has ended; the physics hooks stay paused until then. When the
//    routine ended in that same frame (in a physics step), the new state's frame hook first runs
//    on the next frame, so the end of the entry and the next state's first frame hook always
//    fall into two frames;
//  - frame and physics hooks run only while the owner component is active and enabled, and only
//    in game time: in a frame that does not move game time (time scale 0) no frame hook runs and
//    no held change is applied, so nothing a unit decides goes on under a stopped clock;
//  - machines are served in the order they were made, after the components' own hooks;
//  - a throwing hook is logged and the change goes on (finally still runs after a failed exit).
//
//   enum class Mode { Idle, Attack };
//   StateMachine<Mode> fsm{*this};
//   fsm.Configure(Mode::Idle).Update([this] { Idle_Update(); });
//   fsm.Configure(Mode::Attack).EnterRoutine([this] { return Attack_Enter(); });

#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"

namespace marimo {

class StateMachineBase {
public:
    virtual ~StateMachineBase() = default;
    virtual void ServiceFrame() = 0;
    virtual void ServicePhysicsStep() = 0;
};

template <class E>
class StateMachine final : public StateMachineBase {
public:
    struct Hooks {
        std::function<void()> enter;
        std::function<Routine()> enterRoutine;
        std::function<void()> update;
        std::function<void()> fixedUpdate;
        std::function<void()> exit;
        std::function<void()> finally_;
    };

    class Config {
    public:
        explicit Config(Hooks& hooks) : hooks_(hooks) {}
        Config& Enter(std::function<void()> f) { hooks_.enter = std::move(f); return *this; }
        Config& EnterRoutine(std::function<Routine()> f) { hooks_.enterRoutine = std::move(f); return *this; }
        Config& Update(std::function<void()> f) { hooks_.update = std::move(f); return *this; }
        Config& FixedUpdate(std::function<void()> f) { hooks_.fixedUpdate = std::move(f); return *this; }
        Config& Exit(std::function<void()> f) { hooks_.exit = std::move(f); return *this; }
        Config& Finally(std::function<void()> f) { hooks_.finally_ = std::move(f); return *this; }

    private:
        Hooks& hooks_;
    };

    explicit StateMachine(Component& owner) : owner_(owner), world_(World::Current()) {
        world_.RegisterMachine(this);
    }
    ~StateMachine() override {
        if (World::Exists()) world_.UnregisterMachine(this);
    }
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    Config Configure(E state) { return Config(hooks_[state]); }

    // The current state; the default value of E before the first change.
    E State() const { return current_.value_or(E{}); }
    bool HasState() const { return current_.has_value(); }
    std::optional<E> LastState() const { return last_; }
    bool InTransition() const { return startingEntry_ || transition_.IsRunning(); }
    std::optional<E> HeldRequest() const { return held_; }

    void ChangeState(E next) {
        if (current_ && *current_ == next) return;
        if (InTransition() || held_) {
            held_ = next;
            return;
        }
        Apply(next);
    }

    void ServiceFrame() override {
        if (!owner_.IsActiveAndEnabled() || !world_.GetTime().GameTimeMoved()) return;
        bool appliedAfterEntryEnded = false;
        if (!InTransition() && held_) {
            E next = *held_;
            held_.reset();
            appliedAfterEntryEnded = EndedThisFrame();
            Apply(next);
        }
        // An entry that ended in this frame's physics step hands over now, but the next state's
        // frame hook waits for the next frame, so the two never fall into one frame.
        if (!InTransition() && !appliedAfterEntryEnded)
            if (auto* h = Find(current_); h && h->update) Guard(h->update);
    }

    void ServicePhysicsStep() override {
        if (!owner_.IsActiveAndEnabled() || InTransition() || held_) return;
        if (auto* h = Find(current_); h && h->fixedUpdate) Guard(h->fixedUpdate);
    }

private:
    // Each hook on its own, so one throw cannot leave a change half made.
    static void Guard(const std::function<void()>& hook) {
        try {
            hook();
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }

    // Runs the entry routine as a sub-routine (its first step still inside the request) and
    // notes the frame in which it ended, also when it threw.
    static Routine TrackEntry(Routine entry, std::shared_ptr<uint64_t> endedFrame) {
        struct Note {
            std::shared_ptr<uint64_t> frame;
            ~Note() {
                if (World::Exists()) *frame = World::Current().GetTime().FrameCount();
            }
        } note{endedFrame};
        co_await std::move(entry);
    }

    bool EndedThisFrame() const {
        return *entryEndedFrame_ != kNever && *entryEndedFrame_ == world_.GetTime().FrameCount();
    }

    Hooks* Find(const std::optional<E>& state) {
        if (!state) return nullptr;
        auto it = hooks_.find(*state);
        return it == hooks_.end() ? nullptr : &it->second;
    }

    void Apply(E next) {
        if (current_ && *current_ == next) return;
        if (auto* h = Find(current_)) {
            if (h->exit) Guard(h->exit);
            if (h->finally_) Guard(h->finally_);
        }
        last_ = current_;
        current_ = next;
        Hooks* h = Find(current_);
        if (!h) return;
        if (h->enterRoutine) {
            startingEntry_ = true;
            Guard([&] { transition_ = owner_.StartRoutine(TrackEntry(h->enterRoutine(), entryEndedFrame_)); });
            startingEntry_ = false;
        } else if (h->enter) {
            Guard(h->enter);
        }
    }

    Component& owner_;
    World& world_;
    std::map<E, Hooks> hooks_;
    std::optional<E> current_;
    std::optional<E> last_;
    std::optional<E> held_;
    RoutineHandle transition_;
    // Frame in which the last entry routine ended; none before the first one ends.
    std::shared_ptr<uint64_t> entryEndedFrame_ = std::make_shared<uint64_t>(kNever);
    static constexpr uint64_t kNever = static_cast<uint64_t>(-1);
    bool startingEntry_ = false;
};

}  // namespace marimo
