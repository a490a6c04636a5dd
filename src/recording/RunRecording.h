#pragma once
// Records the input of a run as it is played: listens to InputCapture from Begin until End and
// files every event under the frame that latches it; a finger's moves between two frames are
// kept as their last one, all the game reads of them. Records nothing between runs.
//
//   RunRecording rec;
//   rec.Begin(RecordingStamp::Current(root), seed, "player", true);   // before the run's first frame
//   ... frames ...
//   Recording done = rec.End();

#include <cstdint>
#include <string>

#include "platform/input/InputCapture.h"
#include "recording/Recording.h"
#include "recording/RecordingStamp.h"

namespace marimo {

class RunRecording : public InputCaptureListener {
public:
    RunRecording() = default;
    ~RunRecording() override;
    RunRecording(const RunRecording&) = delete;
    RunRecording& operator=(const RunRecording&) = delete;

    // `snapFingers`: a player's fingers go onto the recording grid before the game sees them
    // (InputCapture::SetSnapping); a bot's input is kept as it is, so its play does not change.
    void Begin(const RecordingStamp& stamp, uint32_t seed, const std::string& source, bool snapFingers);
    // The recording so far, the run still going (a crash report takes it this way).
    const Recording& SoFar() const { return recording_; }
    Recording End();
    bool Active() const { return active_; }

    void OnInput(const InputEvent& event) override;
    void OnFrameLatched() override;

private:
    Recording recording_;
    bool active_ = false;
};

}  // namespace marimo
