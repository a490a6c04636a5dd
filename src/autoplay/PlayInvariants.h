#pragma once
// What must hold after every frame, whatever a player presses (the monkey bot's checks):
//  - the time scale is 0 exactly while a screen that stops play is up (the pause menu, an
//    ability offer, the tutorial pages, an end screen) and 1 otherwise;
//  - no exception, error or failed assert is logged;
//  - nothing is negative: gold, energy, score, the squad count, any unit's health;
//  - no screen under another takes input: a stopping screen never closes while one over it (on
//    a higher layer, or opened later on the same one) stays, and while the pause menu or the
//    tutorial is up, play underneath (gold, energy, score, squad) does not move.
// Each break is counted; the first of each kind (up to KEPT_BREAKS kinds) is kept with its
// frame. It only reads the game.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace marimo {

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
        int gold = 0, energy = 0, score = 0, squad = 0;
        bool operator==(const Play&) const = default;
    };

    void Break(uint64_t frame, const std::string& what);
    Play ReadPlay() const;

    int breaks_ = 0;
    std::vector<std::string> first_;
    std::set<std::string> kinds_;
    int logToken_ = 0;
    std::shared_ptr<std::vector<std::string>> logged_;
    std::string scene_;
    bool open_[SCREENS] = {};
    uint64_t openedAt_[SCREENS] = {};  // the frame each open screen came up, for their order
    int layer_[SCREENS] = {};          // the drawing layer each screen was last seen on
    bool frozenBefore_ = false;
    Play playBefore_;
};

}  // namespace marimo
