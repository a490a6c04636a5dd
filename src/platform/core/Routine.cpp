/*
 * Runs coroutines in steps: a wait stores on the task where to go on and under what condition, and
 * the scheduler's frame phases walk the tasks and resume those whose condition holds. Start runs
 * the first step itself, through the same Resume as later steps. Ending a task only marks it done
 * and destroys its frame; the entry leaves the table after a walk. Waits and handles reach the
 * clock and the scheduler through the current World.
 */
#include "platform/core/Routine.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/World.h"

namespace marimo {

// When a sub-routine ends, control passes straight to the routine awaiting it. A root has no
// continuation, so the no-op handle returns control to the resume() call in Resume.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    if (auto next = h.promise().continuation) return next;
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    // Without this check a self-move would destroy the frame it is meant to keep.
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void WaitAwaiter::Suspend(RoutineTask* task, WaitRequest request, std::coroutine_handle<> h) {
    if (!task) {
        // A routine resumed outside the scheduler has nobody to wake it; say so loudly.
        Log::Error("A routine awaited a wait without being started through StartRoutine");
        return;
    }
    auto& time = World::Current().GetTime();
    // In a nested routine this is the innermost frame, since SubAwaiter hands the parent's task
    // down; resuming goes straight there, not through the root.
    task->resumePoint = h;
    // The frame phase resumes timed waits only in a later frame than this one: Seconds(0) awaited
    // in frame 7 ends in frame 8 at the earliest.
    task->waitFrame = time.FrameCount();
    switch (request.kind) {
        case WaitKind::Seconds: task->waitUntil = time.Time() + request.duration; break;
        case WaitKind::RealSeconds: task->waitUntil = time.RealTime() + request.duration; break;
        default: break;
    }
    task->wait = std::move(request);
}

namespace Wait {
WaitAwaiter NextFrame() { return {WaitRequest{WaitKind::NextFrame, 0.0, {}}}; }
WaitAwaiter NextGameFrame() { return {WaitRequest{WaitKind::NextGameFrame, 0.0, {}}}; }
WaitAwaiter Seconds(float seconds) { return {WaitRequest{WaitKind::Seconds, seconds, {}}}; }
WaitAwaiter RealSeconds(float seconds) { return {WaitRequest{WaitKind::RealSeconds, seconds, {}}}; }
WaitAwaiter PhysicsStep() { return {WaitRequest{WaitKind::PhysicsStep, 0.0, {}}}; }
WaitAwaiter EndOfFrame() { return {WaitRequest{WaitKind::EndOfFrame, 0.0, {}}}; }
WaitAwaiter Until(std::function<bool()> predicate) { return {WaitRequest{WaitKind::Until, 0.0, std::move(predicate)}}; }
}  // namespace Wait

bool RoutineHandle::IsRunning() const {
    // An ended task stays in the scheduler's table until the next compaction, so the handle may
    // still lock and done must be checked too.
    auto t = task_.lock();
    return t && !t->done;
}

void RoutineHandle::Stop() {
    if (auto t = task_.lock()) World::Current().Scheduler().Stop(t);
}

WaitAwaiter RoutineHandle::operator co_await() const {
    // Captures the weak pointer, so waiting on a routine doesn't keep its task alive. If it has
    // already ended, the predicate holds at once and the awaiting routine doesn't suspend.
    auto weak = task_;
    return Wait::Until([weak] {
        auto t = weak.lock();
        return !t || t->done;
    });
}

RoutineHandle Routines::StartGlobal(Routine routine) {
    return World::Current().Scheduler().Start(std::move(routine), nullptr);
}

int Routines::RunningCount() { return World::Current().Scheduler().RunningCount(); }

// --- scheduler -----------------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    if (!routine.Valid()) return {};
    auto task = std::make_shared<RoutineTask>();
    task->root = std::move(routine);
    // The body has not begun yet (initial_suspend holds it), so the task is in place before the
    // first wait looks for it.
    task->root.GetHandle().promise().task = task.get();
    task->resumePoint = task->root.GetHandle();
    task->owner = owner;
    if (owner) {
        task->ownerToken = owner->Token();
        owner->routines_.push_back(task);
    }
    tasks_.push_back(task);
    Resume(task);
    return RoutineHandle(task);
}

void RoutineScheduler::Finish(RoutineTask& task) {
    if (task.done) return;
    // Set before the frame is destroyed: destructors of the routine's locals may call Stop on this
    // same task, which then returns early.
    task.done = true;
    task.resumePoint = nullptr;
    // Destroying the root frame destroys any sub-routine it was awaiting.
    task.root = Routine();
    dirty_ = true;
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineTask>& task) {
    if (!task || task->done) return;
    if (task->running) {
        // Stopped from inside itself: it ends at its next wait.
        task->stopRequested = true;
        return;
    }
    Finish(*task);
}

void RoutineScheduler::StopAll() {
    // Walks a copy, because destroying frames can run code that starts routines and grows tasks_.
    auto snapshot = tasks_;
    for (auto& t : snapshot) Stop(t);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineTask>& task) {
    if (task->done) return;
    auto point = task->resumePoint;
    // Cleared so that, after the step, a non-null value means the routine reached a new wait,
    // which stores its own resume point.
    task->resumePoint = nullptr;
    task->wait = WaitRequest{};
    // While this is set, Stop only leaves a request, as a coroutine's frame must not be destroyed
    // while it is executing.
    task->running = true;
    point.resume();
    task->running = false;
    auto root = task->root.GetHandle();
    if (root.done()) {
        // An exception from a sub-routine is rethrown in its parent at the co_await, so one that
        // nobody catches ends up in the root's promise.
        if (auto error = root.promise().error) Log::Exception(error);
        Finish(*task);
    } else if (task->stopRequested || !task->resumePoint) {
        // !resumePoint: suspended on something that will never wake it.
        Finish(*task);
    }
}

template <class Pred>
void RoutineScheduler::ResumeWhere(Pred ready) {
    // Routines started during the walk are appended past this count; Start has already run their
    // first step, so they wait for a later walk.
    size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        // The task stays put while tasks_ holds it (compaction waits for the end of the walk),
        // so only one about to resume is held by a counted reference.
        RoutineTask& t = *tasks_[i];
        if (t.done || !t.resumePoint) continue;
        bool ok = false;
        // A predicate given to Until may throw; that ends its own routine and the walk goes on
        // with the others.
        try {
            ok = ready(t);
        } catch (...) {
            Log::Exception(std::current_exception());
            Finish(t);
            continue;
        }
        if (ok) {
            // A copy, not a reference into tasks_: the resumed routine may start another, and the
            // push_back can move the vector's storage.
            std::shared_ptr<RoutineTask> task = tasks_[i];
            Resume(task);
        }
    }
    if (dirty_) Compact();
}

void RoutineScheduler::ResumePhysicsStep() {
    ResumeWhere([](RoutineTask& t) { return t.wait.kind == WaitKind::PhysicsStep; });
}

void RoutineScheduler::ResumeFrame() {
    auto& time = World::Current().GetTime();
    uint64_t frame = time.FrameCount();
    double now = time.Time();
    double real = time.RealTime();
    const bool gameTimeMoved = time.GameTimeMoved();
    ResumeWhere([&](RoutineTask& t) {
        switch (t.wait.kind) {
            case WaitKind::NextFrame: return t.waitFrame < frame;
            case WaitKind::NextGameFrame: return t.waitFrame < frame && gameTimeMoved;
            // With Time() at 10.0, Seconds(0.5) sets waitUntil to 10.5 and ends in the first later
            // frame that moves game time and has reached 10.5.
            case WaitKind::Seconds: return t.waitFrame < frame && gameTimeMoved && now >= t.waitUntil;
            case WaitKind::RealSeconds: return t.waitFrame < frame && real >= t.waitUntil;
            case WaitKind::Until: return t.wait.predicate && t.wait.predicate();
            default: return false;
        }
    });
}

void RoutineScheduler::ResumeEndOfFrame() {
    ResumeWhere([](RoutineTask& t) { return t.wait.kind == WaitKind::EndOfFrame; });
}

void RoutineScheduler::Compact() {
    // remove_if keeps the remaining tasks in order, so routines go on being resumed in the order
    // they were started.
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](auto& t) { return t->done; }), tasks_.end());
    dirty_ = false;
}

int RoutineScheduler::RunningCount() const {
    return static_cast<int>(std::count_if(tasks_.begin(), tasks_.end(), [](auto& t) { return !t->done; }));
}

}  // namespace marimo
