#pragma once
// The play scene's fight as the layered music hears it. FlowHost::Start makes it the music's
// reader of the scene, so audio never includes the units it counts.

#include "audio/FightReading.h"

namespace marimo {

class World;

class FightWatch {
public:
    // The reading of the world's play scene (all zero where there is none).
    static FightReading Read(World& world, float nearRadius);
};

}  // namespace marimo
