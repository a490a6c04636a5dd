#pragma once
// Watches a running game after every frame and fills a RunSummary: the numbers a designer
// reads (score, level, kills, gold, picks, purchases, when things first happened), the
// timeline, and the checks a healthy run must pass (no exception logged, score never falling,
// gold and energy never negative, the enemy cap held, every level-up answered by an offer).
// It only reads the game, through events and the scene managers.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "autoplay/RunSummary.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace marimo {

class Actor;
class AbilityBase;
class GameView;
class GoldManager;
class World;

class RunRecorder {
public:
    RunRecorder();
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // After every frame.
    void AfterFrame(World& world, const GameView& view);
    // Closes the record with the run's result.
    void Finish(const GameView& view, const std::string& result);

    RunSummary& Summary() { return summary_; }
    // Game seconds since the play scene began.
    double PlayTime() const { return playTime_; }
    bool Playing() const { return playing_; }

private:
    void Watch(const GameView& view);
    void CountKills();
    void RecordPicks(const GameView& view);
    void RecordBlessing(const GameView& view);
    TimelinePoint Sample(const GameView& view) const;

    RunSummary summary_;
    int logToken_ = 0;
    int exceptionsAtStart_ = 0;
    int errorsAtStart_ = 0;
    int assertsAtStart_ = 0;
    std::shared_ptr<std::string> firstProblem_;

    bool playing_ = false;
    double playStart_ = 0.0;
    double playTime_ = 0.0;
    int nextSecond_ = 0;
    int nextSquadSample_ = 0;
    int lastScore_ = 0;
    int lastLevel_ = 0;
    bool offerWasOpen_ = false;
    size_t picksSeen_ = 0;
    double lastBlessingTime_ = 0.0;

    Ref<GoldManager> goldManager_;
    Subscription goldSubscription_;
    int lastGold_ = 0;

    std::vector<std::pair<const Actor*, Ref<Actor>>> enemies_;
};

}  // namespace marimo
