#pragma once
// What the tests that talk to a server of their own on 127.0.0.1 all need: a port nobody listens
// on, an environment without proxies, and a bounded wait for the answer.

#include "platform/testing/TestWorld.h"

namespace marimo::testing {

// Headless frames cost microseconds, so an answer from a loopback server takes many of them;
// the bound only stops a broken test from spinning for ever.
constexpr int kLoopbackMaxFrames = 5'000'000;

// A port the system hands out on 127.0.0.1 and that nobody listens on once it is closed; -1
// when none could be had.
int FreeLoopbackPort();

// Unsets the proxy variables: a proxy from the environment would send loopback requests
// elsewhere.
void UnsetProxies();

// Steps frames until `done` holds; false when the frame bound ran out first.
template <class Done>
bool StepUntil(TestWorld& world, Done done, int maxFrames = kLoopbackMaxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) world.StepFrames(1);
    return done();
}

}  // namespace marimo::testing
