#pragma once
// The best score of all runs, stored under "highscore". A run takes it once, when it starts:
// both end screens show that best and compare with it, so a run that clears, plays on and then
// falls still shows its new best at game over. Storing keeps the larger of the score and what
// is stored now (a clear earlier in the run may have raised it), and saves at once: a phone may
// end the app from an end screen without notice.

namespace marimo {

class RunHighscore {
public:
    static constexpr const char* KEY = "highscore";

    // Reads the stored best (0 when absent) as this run's previous best.
    void ReadAtRunStart();
    int PreviousBest() const { return previousBest_; }
    bool IsNewBest(int score) const { return score > previousBest_; }
    // Stores the larger of `score` and the stored best, and saves.
    void Store(int score) const;

private:
    int previousBest_ = 0;
};

}  // namespace marimo
