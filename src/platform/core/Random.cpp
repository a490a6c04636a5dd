#include "platform/core/Random.h"

#include "platform/core/ClassState.h"

#include "platform/core/RandomSource.h"

namespace marimo {

namespace {
// A different seed than the game's, so the two sequences do not run in step.
uint32_t AudioSeed(uint32_t seed) { return seed ^ 0x5A17C0DEu; }
}  // namespace

RandomSource& Random::Source() {
    // Built on first use, so a call made during another file's static initialisation still finds a
    // constructed generator.
    static RandomSource source;
    return source;
}

RandomSource& Random::AudioSource() {
    static RandomSource source(AudioSeed(RandomSource::DEFAULT_SEED));
    return source;
}

// A new world repeats the default sequences unless it seeds its own.
static const ClassReset randomReset([] {
    Random::Source() = RandomSource{};
    Random::AudioSource() = RandomSource{AudioSeed(RandomSource::DEFAULT_SEED)};
});

void Random::Seed(uint32_t seed) {
    Source().Seed(seed);
    AudioSource().Seed(AudioSeed(seed));
}
float Random::Value() { return Source().Value(); }
float Random::Range(float min, float max) { return Source().Range(min, max); }
int Random::Range(int min, int max) { return Source().Range(min, max); }
glm::vec2 Random::InsideUnitCircle() { return Source().InsideUnitCircle(); }
glm::vec3 Random::InsideUnitSphere() { return Source().InsideUnitSphere(); }
glm::vec3 Random::OnUnitSphere() { return Source().OnUnitSphere(); }

}  // namespace marimo
