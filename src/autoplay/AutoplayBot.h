#pragma once
// A player for headless runs. It reads the game to decide (where the squad, the enemies, the
// gold and the bases are, which buttons show and where) but acts only the way a finger does:
// pointer presses, drags and lifts on screen pixels through Input's Inject* calls, injected
// before each frame. It never calls game code to act.
//
//   Fair:    presses start, pages the tutorial, steers toward fights near the squad and lifts to
//            fight, sweeps up gold, parks at bases to hand it over, picks abilities and buys
//            blessings it can afford.
//   Passive: presses start, pages the tutorial and picks the first ability of every offer;
//            it never steers, so the squad never fights.
//   Monkey:  presses anything at random (MonkeyBot) while the run checks PlayInvariants.
//
// Its own choices (which ability) come from a generator seeded with the run's seed, apart from
// the game's, so the same seed plays the same run.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Object.h"
#include "autoplay/GameView.h"
#include "platform/core/RandomSource.h"

namespace marimo {

class AbilitySelector;
class GameObject;
class World;

enum class BotKind { Fair, Passive, Monkey };

const char* ToString(BotKind kind);
// "fair", "passive" or "monkey"; nothing for another name.
std::optional<BotKind> BotKindFromName(const std::string& name);

// The one finger, through the input path. Finger 0 is a touch.
class BotFinger {
public:
    static constexpr int FINGER_ID = 0;

    bool IsDown() const { return down_; }
    glm::vec2 Position() const { return position_; }
    void Press(glm::vec2 screen);
    void MoveTo(glm::vec2 screen);
    void Lift();

private:
    bool down_ = false;
    glm::vec2 position_{0.0f};
};

class AutoplayBot {
public:
    AutoplayBot(BotKind kind, uint32_t seed);

    // Decides and injects this frame's input from what `view` shows. Call before every frame.
    void BeforeFrame(World& world, const GameView& view);

    BotKind Kind() const { return kind_; }
    // Taps made on each kind of target, for the run summary's curiosity.
    int Taps() const { return taps_; }

private:
    enum class Mode { Idle, Steer, Tap };

    // Lifting, pressing and moving happen on separate frames, as a finger would.
    void TapAt(glm::vec2 screen, int holdFrames = 1);
    bool ContinueTap();
    bool TapButton(const GameObject& button);

    bool HandleTitle(World& world);
    bool HandleTutorial(World& world);
    bool HandleOffer(World& world);
    bool HandleBlessings(World& world);
    void Play(World& world);

    // Presses the play area (where the joystick takes it) and drags toward a world direction.
    void SteerToward(World& world, glm::vec2 worldDirection);
    void LiftSteering();
    std::optional<glm::vec2> PlayAreaPoint(World& world) const;

    int ChooseAbility(const AbilitySelector& selector, const std::vector<std::string>& offered);

    BotKind kind_;
    const GameView* view_ = nullptr;  // this frame's
    RandomSource random_;
    BotFinger finger_;
    Mode mode_ = Mode::Idle;
    glm::vec2 tapPoint_{0.0f};
    int tapFramesLeft_ = 0;
    bool tapPressed_ = false;
    int cooldownFrames_ = 0;   // frames to wait before the next tap
    int offerRetryFrames_ = 0;
    int blessingCheckFrames_ = 0;
    int holdFrames_ = 0;       // frames the current steer/lift decision still holds
    glm::vec2 steerOrigin_{0.0f};
    bool fighting_ = false;
    bool parking_ = false;
    uint64_t frame_ = 0;
    int taps_ = 0;
};

}  // namespace marimo
