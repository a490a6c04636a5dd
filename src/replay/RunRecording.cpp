/*
 * Collects live input as InputCapture's listener from Begin to End, tagging events with the count
 * of frames latched before them, so those ahead of the first latch get frame 0.
 */
#include "replay/RunRecording.h"

namespace marimo {

RunRecording::~RunRecording() {
    // Detaches only while still the listener, so a recording that took over since is not cut off.
    if (active_ && InputCapture::Listener() == this) InputCapture::SetListener(nullptr);
}

void RunRecording::Begin(const RecordingStamp& stamp, uint32_t seed, const std::string& source, bool snapFingers) {
    recording_ = Recording{};
    stamp.StampOnto(recording_);
    recording_.seed = seed;
    recording_.source = source;
    active_ = true;
    InputCapture::SetListener(this);
    InputCapture::SetSnapping(snapFingers);
}

Recording RunRecording::End() {
    if (active_ && InputCapture::Listener() == this) InputCapture::SetListener(nullptr);
    active_ = false;
    return recording_;
}

void RunRecording::OnInput(const InputEvent& event) { recording_.events.push_back({recording_.frames, event}); }

void RunRecording::OnFrameLatched() { ++recording_.frames; }

}  // namespace marimo
