#pragma once
// What the layered music hears of the fight, read from the play scene now and then: enemies
// close to the squad, marimos still standing, the level and how many totem bases are complete.
// The game flow reads it (flow/FightWatch), as audio sits below the units it counts.

namespace marimo {

struct FightReading {
    int enemiesNear = 0;    // alive enemies within the radius of an alive marimo
    int marimosAlive = 0;
    int level = 0;          // the level manager's Level0, 0 when there is none
    int basesComplete = 0;  // enabled totem bases whose every totem stands
};

}  // namespace marimo
