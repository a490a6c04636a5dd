#include "recording/RunRecording.h"

namespace marimo {

RunRecording::~RunRecording() {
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

void RunRecording::OnInput(const InputEvent& event) {
    // The game reads a finger once a frame: of the moves it makes between two frames with
    // nothing else between them, the last is all a replay needs (a 1000 Hz mouse sends ~16).
    auto& events = recording_.events;
    if (event.kind == InputEvent::Kind::Move && !events.empty()) {
        RecordedEvent& last = events.back();
        if (last.frame == recording_.frames && last.event.kind == InputEvent::Kind::Move &&
            last.event.fingerId == event.fingerId) {
            last.event = event;
            return;
        }
    }
    events.push_back({recording_.frames, event});
}

void RunRecording::OnFrameLatched() { ++recording_.frames; }

}  // namespace marimo
