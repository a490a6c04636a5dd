#pragma once
// A recording played in a window. The world is booted as the recorded one was (its seed, its
// stored settings: BootOptions::settings) and the recording's input goes in before each fixed
// step; the player's own input goes to the playback's controls instead (an InputDiverter), so
// nothing of it reaches the game. The session's beginning up to the kept run passes fast
// (skipSpeed); then the run plays at the chosen speed, more fixed steps per drawn frame (the
// game's time scale is left alone). At the end the game holds still under a panel whose button,
// or Escape, goes back to the title (SessionSwitch, then the world quits).
//
//   Random::Seed(rec.seed);  world.LoadScene(GameContent::BOOT_SCENE);
//   Playback& p = Playback::Begin(world, rec, content->playback);  // playback.json
//   RealTimeDriver driver(world, backend);  p.Attach(driver);  driver.Run();

#include <cstdint>

#include "autoplay/GameView.h"
#include "autoplay/RunRecorder.h"
#include "content/PlaybackOverlay.h"
#include "platform/core/Object.h"
#include "platform/core/Subsystem.h"
#include "platform/input/InputCapture.h"
#include "recording/Recording.h"
#include "recording/ReplayFeeder.h"

namespace marimo {

class RealTimeDriver;
class World;

class Playback : public Subsystem, public InputDiverter {
public:
    // Before the first frame of a world booted for `recording`.
    static Playback& Begin(World& world, Recording recording, const PlaybackOverlayData& look);
    static Playback* Find(const World& world);

    Playback(World& world, Recording recording, const PlaybackOverlayData& look);
    ~Playback() override;

    // The loop that runs it: steps are fed and counted through its hooks, the speed set on it.
    void Attach(RealTimeDriver& driver);

    uint64_t Frame() const { return frame_; }
    bool Ended() const { return ended_; }
    int Speed() const;
    float Progress01() const;
    // The summary of the run as far as it has played, made as a headless replay makes it.
    RunSummary Summary();

    void OnPlayerInput(const InputEvent& event) override;
    void AfterLateUpdate() override;

private:
    void BeforeStep();
    void AfterStep();
    void ApplySpeed();
    void BackToTitle();

    World& world_;
    Recording recording_;
    PlaybackOverlayData look_;
    ReplayFeeder feeder_;
    RealTimeDriver* driver_ = nullptr;
    Ref<PlaybackOverlay> overlay_;
    GameView view_;
    RunRecorder recorder_;
    std::string result_ = "timeout";
    uint64_t frame_ = 0;
    size_t speedIndex_ = 0;
    bool ended_ = false;
};

}  // namespace marimo
