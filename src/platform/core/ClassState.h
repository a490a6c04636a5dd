#pragma once
// Class-wide state (registries, `Current`, static multipliers and flags) is plain static state,
// as the game wants it. Each such value registers a reset here, so that a fresh world (a new
// "application start", which every test world is) begins from the same values no matter what
// ran before it in the process.
//
//   // in Foo.cpp, beside the statics it resets:
//   static const ClassReset fooReset([] { Foo::current_ = {}; Foo::multiplier_ = 1.0f; });
//
// Resets run in registration order. Registering from inside a reset is not allowed.

#include <functional>

namespace marimo {

class ClassReset {
public:
    explicit ClassReset(std::function<void()> reset);
    ClassReset(const ClassReset&) = delete;
    ClassReset& operator=(const ClassReset&) = delete;

    // Runs every registered reset. The World constructor calls it; tests need not.
    static void RunAll();
    static size_t Count();
};

}  // namespace marimo
