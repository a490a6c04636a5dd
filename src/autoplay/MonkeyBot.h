#pragma once
// A bot that plays like a toddler with a phone: it taps anywhere or on any button that shows,
// drags, holds, presses Escape and P, sends the game to the background and brings it back, at
// random but from its own generator seeded with the run's seed (never the game's, so it changes
// nothing a seeded run draws). Like the other bots it acts only through the input path and the
// application's pause, as a player and the system would. PlayInvariants watches what it does.

#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "autoplay/AutoplayBot.h"
#include "platform/core/RandomSource.h"

namespace marimo {

class World;

class MonkeyBot {
public:
    explicit MonkeyBot(uint32_t seed);

    // Injects this frame's input. Call before every frame.
    void BeforeFrame(World& world);

    int Gestures() const { return gestures_; }
    int Backgrounds() const { return backgrounds_; }

private:
    enum class Gesture { Idle, Tap, Drag, Hold, Key, Background };

    void Choose(World& world);
    glm::vec2 AnyPoint();
    // The centre of a button that shows and takes presses now, if any.
    std::optional<glm::vec2> AnyButton(World& world);
    int Frames(int least, int most);

    RandomSource random_;
    BotFinger finger_;
    Gesture gesture_ = Gesture::Idle;
    int framesLeft_ = 0;
    int framesTotal_ = 0;
    glm::vec2 from_{0.0f};
    glm::vec2 to_{0.0f};
    int key_ = 0;  // the Key held down by a Key gesture
    int gestures_ = 0;
    int backgrounds_ = 0;
};

}  // namespace marimo
