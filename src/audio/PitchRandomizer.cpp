/*
 * Multiplies the request's pitch by a factor drawn anew on each play.
 */
#include "audio/PitchRandomizer.h"

#include "audio/VolumeRandomizer.h"

namespace marimo {

AudioPlayInfo PitchRandomizer::Process(AudioObject&, AudioPlayInfo info) {
    info.pitch = VolumeRandomizer::DrawBetween(valueA, valueB) * info.pitch;
    return info;
}

}  // namespace marimo
