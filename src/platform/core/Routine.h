#pragma once
// Routines: C++20 coroutines that the engine resumes between frames.
//
//   Routine Blink() { while (true) { Flip(); co_await Wait::Seconds(0.5f); } }
//   auto handle = StartRoutine(Blink());   // the first step runs inside this call
//
// A Routine object owns its coroutine frame. Started with Component::StartRoutine it belongs to
// that component's object and ends when the object is destroyed or deactivated; started with
// Routines::StartGlobal it belongs to nobody. `co_await` another Routine runs it as a
// sub-routine; `co_await` a RoutineHandle waits until that routine has ended.
// Parameters are taken by value; never write a lambda coroutine with captures (the captures die
// before it resumes). An exception thrown inside a routine is logged and ends the routine.

#include <exception>
#include <functional>
#include <memory>

#include "platform/core/Coroutine.h"

namespace marimo {

class Component;
class GameObject;
struct RoutineTask;

enum class WaitKind { None, NextFrame, NextGameFrame, Seconds, RealSeconds, PhysicsStep, EndOfFrame, Until };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double duration = 0.0;
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    // Awaiting a routine runs it to its end as part of the awaiting one.
    struct SubAwaiter {
        Handle child;
        bool await_ready() { return !child || child.done(); }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) {
            child.promise().task = parent.promise().task;
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    Handle GetHandle() const { return handle_; }

    SubAwaiter operator co_await() && { return SubAwaiter{handle_}; }
    SubAwaiter operator co_await() & { return SubAwaiter{handle_}; }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_ = nullptr;
};

// The awaitable that every Wait:: call returns.
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const { return request.kind == WaitKind::Until && request.predicate && request.predicate(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        Suspend(h.promise().task, std::move(request), h);
    }
    void await_resume() const {}

private:
    static void Suspend(RoutineTask* task, WaitRequest request, std::coroutine_handle<> h);
};

namespace Wait {
// Until the next frame's frame phase, whatever the time scale (screens, music).
WaitAwaiter NextFrame();
// Until the frame phase of the next frame that moves game time: play's per-frame loops, which
// must not go on while the time scale is 0.
WaitAwaiter NextGameFrame();
// Game seconds: stands still while the time scale is 0; even a wait of 0 ends only in a frame
// that moves game time.
WaitAwaiter Seconds(float seconds);
// Real seconds: goes on whatever the time scale.
WaitAwaiter RealSeconds(float seconds);
// Until after the next physics step.
WaitAwaiter PhysicsStep();
// Until the end of the current frame (after drawing).
WaitAwaiter EndOfFrame();
// Until the predicate holds; checked at once and then once each frame.
WaitAwaiter Until(std::function<bool()> predicate);
}  // namespace Wait

// A handle to a started routine. Copyable; a finished or stopped routine's handle is harmless.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineTask> task) : task_(std::move(task)) {}
    bool IsRunning() const;
    void Stop();
    explicit operator bool() const { return IsRunning(); }

    // Awaiting a handle waits until its routine has ended.
    WaitAwaiter operator co_await() const;

private:
    std::weak_ptr<RoutineTask> task_;
};

// The global runner: routines that belong to no object.
struct Routines {
    static RoutineHandle StartGlobal(Routine routine);
    static int RunningCount();
};

}  // namespace marimo
