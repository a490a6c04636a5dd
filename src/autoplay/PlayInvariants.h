#pragma once
// What must hold after every frame, whatever a player presses (the monkey bot's checks):
//  - the time scale is 0 exactly while a screen that stops play is up (the pause menu, an
//    ability offer, the tutorial pages, an end screen) and 1 otherwise;
//  - no exception, error or failed assert is logged;
//  - nothing is negative: gold, energy, score, the squad count, any unit's health;
//  - no screen under another takes input: a stopping screen never closes while one over it (on
//    a higher layer, or opened later on the same one) stays;
//  - nothing in play moves in a frame that does not move game time: gold, energy, score, the
//    enemies (how many, their health) and the squad (how many, their health) stand still, but
//    for the squad while an offer is up or just answered (its choice may heal or bring marimos).
// Each break is counted; the first of each kind (up to KEPT_BREAKS kinds) is kept with its
// frame. It only reads the game.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace marimo {

class ScoreManager;
class World;

class PlayInvariants {
public:
    static constexpr size_t KEPT_BREAKS = 5;

    PlayInvariants();
    ~PlayInvariants();
    PlayInvariants(const PlayInvariants&) = delete;
    PlayInvariants& operator=(const PlayInvariants&) = delete;

    // After every frame; `frame` counts them.
    void AfterFrame(World& world, uint64_t frame);

    int Breaks() const { return breaks_; }
    // The first break of each kind, "frame N: what", in order.
    const std::vector<std::string>& FirstBreaks() const { return first_; }

private:
    enum Screen { PAUSE, OFFER, TUTORIAL, END, SCREENS };
    struct Play {
        int gold = 0, energy = 0, score = 0;
        int squad = 0, enemies = 0;
        long long squadHealth = 0, enemyHealth = 0;
    };

    void Break(uint64_t frame, const std::string& what);
    Play ReadPlay() const;
    // What moved from `before` to `now`, "" when nothing did; the squad only when `withSquad`.
    static std::string Moved(const Play& before, const Play& now, bool withSquad);

    int breaks_ = 0;
    std::vector<std::string> first_;
    std::set<std::string> kinds_;
    int logToken_ = 0;
    std::shared_ptr<std::vector<std::string>> logged_;
    std::string scene_;
    Ref<ScoreManager> sceneKeeper_;  // the loaded play scene's score keeper
    bool hadKeeper_ = false;
    bool open_[SCREENS] = {};
    uint64_t openedAt_[SCREENS] = {};  // the frame each open screen came up, for their order
    int layer_[SCREENS] = {};          // the drawing layer each screen was last seen on
    bool havePlay_ = false;
    Play playBefore_;
};

}  // namespace marimo
