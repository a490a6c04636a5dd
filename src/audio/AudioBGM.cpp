/*
 * Copies this component's transition settings into a play request and returns it.
 */
#include "audio/AudioBGM.h"

namespace marimo {

AudioPlayInfo AudioBGM::Process(AudioObject&, AudioPlayInfo info) {
    info.isBGM = true;
    info.transition = transition;
    info.transitionDuration = transitionDuration;
    return info;
}

}  // namespace marimo
