#pragma once
// How a spatial source fades with distance from the listener.

namespace marimo {

enum class AudioRolloffMode {
    Logarithmic,  // inverse distance: loud close up, a long soft tail
    Linear,       // full at minDistance, silent at maxDistance
};

}  // namespace marimo
