#pragma once
// How background music changes from one clip to the next.

namespace marimo {

enum class MusicTransition {
    EaseSwift = 0,       // switch at once
    EaseLinearFade = 1,  // fade the playing clip out, then the new one in, on the one channel
    EaseCrossFade = 2,   // play the new clip on a second channel and cross-fade the two
};

}  // namespace marimo
