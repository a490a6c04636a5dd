/*
 * Drives a recorded run through a live world, one step at a time. Attach hooks BeforeStep and
 * AfterStep into the driver: the first feeds the events due at frame_, the second shows the result
 * to the recorder and advances frame_, until the recording runs out or the game is over or
 * cleared. The player's own input arrives at OnPlayerInput, which works the overlay, holds the
 * driver or leaves for the title.
 */
#include "replay/Playback.h"

#include <algorithm>
#include <utility>

#include "platform/backend/RealTimeDriver.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "recording/SessionSwitch.h"

namespace marimo {

Playback& Playback::Begin(World& world, Recording recording, const PlaybackOverlayData& look) {
    return world.AddSubsystem<Playback>(world, std::move(recording), look);
}

Playback* Playback::Find(const World& world) { return world.GetSubsystem<Playback>(); }

// The feeder keeps a reference: it reads this object's own copy.
Playback::Playback(World& world, Recording recording, const PlaybackOverlayData& look)
    : world_(world), recording_(std::move(recording)), look_(look), feeder_(recording_) {
    overlay_ = &PlaybackOverlay::Build(world, look_);
    InputCapture::SetDiverter(this);
}

Playback::~Playback() {
    // Cleared only while it is still this object, so another diverter set since then stays in
    // place.
    if (InputCapture::Diverter() == this) InputCapture::SetDiverter(nullptr);
}

void Playback::Attach(RealTimeDriver& driver) {
    driver_ = &driver;
    driver.SetStepHooks([this] { BeforeStep(); }, [this] { AfterStep(); });
    ApplySpeed();
}

int Playback::Speed() const { return look_.speeds[speedIndex_]; }

float Playback::Progress01() const {
    const uint64_t start = recording_.runStart, end = recording_.frames;
    // With runStart 1000 and 3000 frames, frame 1500 gives 0.25. A run of no length shows 0 until
    // the end and then 1, and the unsigned subtractions below cannot wrap.
    if (frame_ <= start || end <= start) return ended_ ? 1.0f : 0.0f;
    return std::min(1.0f, static_cast<float>(static_cast<double>(frame_ - start) / static_cast<double>(end - start)));
}

void Playback::ApplySpeed() {
    if (!driver_) return;
    driver_->SetSpeed(frame_ < recording_.runStart ? look_.skipSpeed : Speed());
}

void Playback::BeforeStep() {
    if (ended_) return;
    view_.Refresh(world_, frame_);
    feeder_.BeforeFrame(world_, frame_);
}

void Playback::AfterStep() {
    if (ended_) return;
    // The step has changed the world since BeforeStep looked, so the view is read again under the
    // same frame number.
    view_.Refresh(world_, frame_);
    recorder_.AfterFrame(world_, view_);
    ++frame_;
    // frame_ rises by one, so it meets runStart once; when runStart is 0, Attach has already set
    // the run's own speed.
    if (frame_ == recording_.runStart) ApplySpeed();
    if (view_.GameOver()) result_ = "over";
    // Tested after the game over, so a clear wins if both hold.
    if (view_.Cleared()) result_ = "clear";
    if (frame_ >= recording_.frames || result_ != "timeout") {
        // The recording says no more: the game holds still under the end panel.
        ended_ = true;
        recorder_.Finish(view_, result_);
        Time::SetTimeScale(0.0f);
        if (driver_) driver_->SetSpeed(1);
    }
}

RunSummary Playback::Summary() {
    RunSummary s = recorder_.Summary();
    s.seed = recording_.seed;
    s.bot = recording_.source;
    return s;
}

void Playback::OnPlayerInput(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::Down:
            if (PlaybackOverlay* o = overlay_.Get()) {
                const PlaybackOverlay::Hit hit = o->HitAt(e.canvas, ended_);
                // The speed button does nothing while the lead-in is skipped or after the end.
                if (hit == PlaybackOverlay::Hit::Speed && frame_ >= recording_.runStart && !ended_) {
                    speedIndex_ = (speedIndex_ + 1) % look_.speeds.size();
                    ApplySpeed();
                } else if (hit == PlaybackOverlay::Hit::Back) {
                    BackToTitle();
                }
            }
            break;
        case InputEvent::Kind::KeyDown:
            if (e.key == Key::Escape) BackToTitle();
            break;
        // The player went away: the playback waits, the game never hears of it.
        case InputEvent::Kind::Pause:
            if (driver_) driver_->SetHeld(true);
            break;
        case InputEvent::Kind::Resume:
            if (driver_) driver_->SetHeld(false);
            break;
        default: break;
    }
}

void Playback::BackToTitle() {
    SessionSwitch::Request({});
    world_.Quit();
}

void Playback::AfterLateUpdate() {
    if (PlaybackOverlay* o = overlay_.Get()) o->Show(Progress01(), Speed(), frame_ < recording_.runStart, ended_);
}

}  // namespace marimo
