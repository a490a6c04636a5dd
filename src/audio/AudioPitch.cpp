/*
 * Multiplies the request's pitch, so several such steps in one chain compound.
 */
#include "audio/AudioPitch.h"

namespace marimo {

AudioPlayInfo AudioPitch::Process(AudioObject&, AudioPlayInfo info) {
    info.pitch = pitch * info.pitch;
    return info;
}

}  // namespace marimo
