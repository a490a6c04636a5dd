/*
 * Reads and raises the stored best score; Store leaves the run's own starting best unchanged.
 */
#include "flow/RunHighscore.h"

#include <algorithm>

#include "platform/storage/Settings.h"

namespace marimo {

void RunHighscore::ReadAtRunStart() { previousBest_ = Settings::Shared().GetInt(KEY, 0); }

void RunHighscore::Store(int score) const {
    Settings& settings = Settings::Shared();
    // With 150 stored at a clear, a later 120 keeps 150.
    settings.SetInt(KEY, std::max(score, settings.GetInt(KEY, 0)));
    settings.Save();
}

}  // namespace marimo
