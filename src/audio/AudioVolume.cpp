/*
 * Multiplies the request's volume: 0.5 after 0.8 leaves 0.4.
 */
#include "audio/AudioVolume.h"

namespace marimo {

AudioPlayInfo AudioVolume::Process(AudioObject&, AudioPlayInfo info) {
    info.volume = volume * info.volume;
    return info;
}

}  // namespace marimo
