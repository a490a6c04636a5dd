#include "platform/testing/TestWorld.h"

#include "platform/core/Random.h"

namespace marimo {

TestWorld::TestWorld(uint32_t seed) : driver_(*this) { Random::Seed(seed); }

}  // namespace marimo
