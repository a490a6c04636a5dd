#pragma once
// Whether the title offers to watch the best kept run: none kept (no button), one that plays on
// this build (the button), or one from another version, other data or the other target (the
// button shown off, with a line saying which).

#include <filesystem>

#include "recording/RecordingStamp.h"

namespace marimo {

class RunStore;

struct BestRunOffer {
    enum class State { None, Ready, OtherVersion, OtherData, OtherTarget };
    State state = State::None;
    std::filesystem::path file;  // the best run's, when there is one

    static BestRunOffer Of(const RunStore& store, const RecordingStamp& here);
    // The player's store and this build, as the title sees them.
    static BestRunOffer ForThisGame(const std::string& assetRoot);
};

}  // namespace marimo
