#pragma once
// What one autoplay run did, as a JSON object, and its per-second timeline.
//
// The game fields come from fixed frames and seeded draws, so one seed and one build always give
// the same text; the timing fields (frame times, peak memory, wall time) are the machine's and
// sit apart under "timing", left out by ToJson(false).

#include <cstdint>
#include <string>
#include <vector>

namespace marimo {

struct TimelinePoint {
    int second = 0;  // of game time
    int level = 0;   // shown level (from 1)
    int gold = 0;
    int energy = 0;
    int squad = 0;
    int enemies = 0;  // enabled enemies
    int items = 0;    // gold lying on the ground
    int totems = 0;
    int score = 0;
};

struct RunChecks {
    int exceptions = 0;          // exceptions logged during the run
    int errors = 0;              // errors logged during the run
    std::string firstProblem;    // the first exception or error message, if any
    bool scoreNeverFell = true;
    bool goldNeverNegative = true;
    bool energyNeverNegative = true;
    int maxEnemiesEnabled = 0;
    int levelUps = 0;            // level-ups of the run (level 1 and later)
    int offersOpened = 0;        // ability offers that opened
    int levelUpsUnanswered = 0;  // level-ups with no offer opened, waiting or answered at the end
    bool stalled = false;        // the game clock stopped moving before the run could end
};

struct RunSummary {
    static constexpr int SQUAD_SAMPLE_SECONDS = 30;

    uint32_t seed = 0;
    std::string bot;
    std::string result = "timeout";  // "over", "clear" or "timeout"
    double gameTime = 0.0;           // game seconds at the result
    int score = 0;
    int level = 0;  // shown level (from 1)
    int totems = 0;
    std::vector<int> squad;  // squad size every SQUAD_SAMPLE_SECONDS of game time, from 0
    int kills = 0;
    int goldPicked = 0;
    int goldSpent = 0;
    std::vector<std::string> abilities;  // picked, in order
    std::vector<std::string> blessings;  // bought, in order
    double firstLevelUp = -1.0;  // game seconds; -1 for never
    double firstTotem = -1.0;
    int itemsOnGroundPeak = 0;        // most gold items lying on the ground at once
    std::vector<double> levelUpTimes;  // game seconds of each level-up, in order
    // The longest stretch of play with nothing new: between the start, the level-ups (which also
    // bring the elite kinds and the faster spawns) and the result.
    double longestQuiet = 0.0;
    uint64_t frames = 0;
    RunChecks checks;

    // Timing: the machine's, not the game's.
    double frameP50Ms = 0.0, frameP99Ms = 0.0, frameMaxMs = 0.0;
    double wallSeconds = 0.0;
    long peakMemoryKb = 0;

    std::vector<TimelinePoint> timeline;

    // One line; with `timing` false the "timing" object is left out.
    std::string ToJson(bool timing = true) const;
    // The report file: {"summary": <ToJson()>, "timeline": [one object per second, a line each]}.
    std::string ReportJson() const;
};

// Percentile (0..100) of the values by nearest rank; 0 for none.
double Percentile(std::vector<double> values, double percent);

}  // namespace marimo
