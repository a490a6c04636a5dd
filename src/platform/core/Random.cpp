/*
 * Forwards every static draw to one generator shared by the whole process, so each draw moves the
 * sequence on for the callers that come after.
 */
#include "platform/core/Random.h"

#include "platform/core/ClassState.h"

#include "platform/core/RandomSource.h"

namespace marimo {

RandomSource& Random::Source() {
    // Built on first use, so a call made during another file's static initialisation still finds a
    // constructed generator.
    static RandomSource source;
    return source;
}

// A new world repeats the default sequence unless it seeds its own.
static const ClassReset randomReset([] { Random::Source() = RandomSource{}; });

void Random::Seed(uint32_t seed) { Source().Seed(seed); }
float Random::Value() { return Source().Value(); }
float Random::Range(float min, float max) { return Source().Range(min, max); }
int Random::Range(int min, int max) { return Source().Range(min, max); }
glm::vec2 Random::InsideUnitCircle() { return Source().InsideUnitCircle(); }
glm::vec3 Random::InsideUnitSphere() { return Source().InsideUnitSphere(); }
glm::vec3 Random::OnUnitSphere() { return Source().OnUnitSphere(); }

}  // namespace marimo
