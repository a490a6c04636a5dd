#pragma once
// What a call throws, as text, so a test can check that an error names what is wrong.

#include <exception>
#include <string>
#include <utility>

namespace marimo::testing {

// The message of the E that `action` throws, or `none` when it throws nothing.
template <class E = std::exception, class F>
std::string ThrownMessage(F&& action, std::string none = "no throw") {
    try {
        std::forward<F>(action)();
    } catch (const E& e) {
        return e.what();
    }
    return none;
}

}  // namespace marimo::testing
