/*
 * Times frames in milliseconds and reduces the samples to percentiles. BeginFrame closes the
 * previous period and opens a work span, and EndOfFrame closes that span, so a frame adds a work
 * sample only when both run in that order.
 */
#include "platform/backend/FrameStats.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/World.h"

namespace marimo {

namespace {
double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

FrameStats& FrameStats::Install(World& world) {
    if (FrameStats* s = Find(world)) return *s;
    return world.AddSubsystem<FrameStats>();
}

FrameStats* FrameStats::Find(const World& world) { return world.GetSubsystem<FrameStats>(); }

void FrameStats::BeginFrame() {
    frameStart_ = NowMs();
    if (lastStart_ >= 0.0) period_.Add(static_cast<float>(frameStart_ - lastStart_));
    lastStart_ = frameStart_;
}

void FrameStats::EndOfFrame() {
    // -1 means no frame is open, so an end without a begin adds nothing.
    if (frameStart_ < 0.0) return;
    work_.Add(static_cast<float>(NowMs() - frameStart_));
    frameStart_ = -1.0;
}

void FrameStats::Samples::Add(float value) {
    if (ms.size() < MAX_FRAMES)
        ms.push_back(value);
    else
        ms[(next++) % MAX_FRAMES] = value;
}

FrameStats::Summary FrameStats::Summarize(std::vector<float> samples) {
    Summary s;
    s.frames = samples.size();
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    // With 10 samples, p50 gives rank ceil(5.0) = 5, index 4, and p99 gives ceil(9.9) = 10, index
    // 9.
    auto rank = [&](double p) {
        size_t i = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(samples.size())));
        return static_cast<double>(samples[std::clamp<size_t>(i, 1, samples.size()) - 1]);
    };
    s.p50Ms = rank(50.0);
    s.p99Ms = rank(99.0);
    s.maxMs = samples.back();
    return s;
}

}  // namespace marimo
