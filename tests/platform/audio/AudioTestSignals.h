#pragma once
// Signals and level measures shared by the sound tests.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace marimo::testaudio {

constexpr int kRate = 48000;
// 1200 Hz: a whole number of cycles in each 1/60 s frame at 48 kHz, so a frame's level is exact.
constexpr float kToneHz = 1200.0f;

inline std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds, float amplitude = 0.5f,
                                       int rate = kRate, float hz = kToneHz) {
    int frames = static_cast<int>(std::lround(seconds * rate));
    std::vector<float> s(frames);
    for (int i = 0; i < frames; ++i) s[i] = amplitude * std::sin(2.0 * 3.14159265358979 * hz * i / rate);
    return AudioClip::Create(name, std::move(s), 1, rate);
}

// Root mean square of the left channel of interleaved stereo.
inline float Rms(const std::vector<float>& stereo, size_t firstFrame = 0, size_t frameCount = SIZE_MAX) {
    size_t frames = stereo.size() / 2;
    size_t end = frameCount == SIZE_MAX ? frames : std::min(frames, firstFrame + frameCount);
    if (end <= firstFrame) return 0.0f;
    double sum = 0.0;
    for (size_t i = firstFrame; i < end; ++i) sum += double(stereo[2 * i]) * stereo[2 * i];
    return static_cast<float>(std::sqrt(sum / double(end - firstFrame)));
}

// The amplitude of one frequency in the left channel (a single-bin Fourier projection), so two
// tones of different pitch in one mix are measured apart. Exact when the render holds whole
// cycles of `hz`.
inline float ToneLevel(const std::vector<float>& stereo, float hz, int rate = kRate) {
    size_t frames = stereo.size() / 2;
    if (frames == 0) return 0.0f;
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        double w = 2.0 * 3.14159265358979 * hz * double(i) / rate;
        re += stereo[2 * i] * std::cos(w);
        im += stereo[2 * i] * std::sin(w);
    }
    return static_cast<float>(2.0 * std::sqrt(re * re + im * im) / double(frames));
}

// How long the render sounds: the frame count up to the last clearly audible left sample.
inline size_t SoundingFrames(const std::vector<float>& stereo, float threshold = 1e-4f) {
    size_t end = 0;
    for (size_t i = 0; i + 1 < stereo.size(); i += 2)
        if (std::fabs(stereo[i]) > threshold) end = i / 2 + 1;
    return end;
}

}  // namespace marimo::testaudio
