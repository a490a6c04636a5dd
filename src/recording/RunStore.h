#pragma once
// The runs kept in the data folder's "replays" folder: the last `keptRuns` runs as
// run-<number>.mrpl and the best-scoring one as best.mrpl, each written whole or not at all
// (AtomicFile: a temporary file and a rename, as the settings are).
//
// Bounded: a recording larger than maxRunKilobytes is not kept (one warning), so the folder never
// holds more than keptRuns + 1 such files; older numbers are removed as new ones come. A stored
// file that cannot be read is skipped with one warning and left as it is: it takes nothing else
// with it, and its place goes to the next run as the numbers move on.
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "recording/Recording.h"
#include "platform/assets/LoadContext.h"

namespace marimo {

class DataNode;

// assets/data/replays.json.
struct RunStoreData {
    static constexpr const char* FILE_NAME = "data/replays.json";
    int keptRuns = 5;
    int maxRunKilobytes = 512;

    static RunStoreData Read(const DataNode& replays, const LoadContext& context = {});  // the "replays" section; DataError
};

struct StoredRun {
    uint64_t number = 0;
    std::filesystem::path file;
    Recording recording;
};

class RunStore {
public:
    static constexpr const char* FOLDER = "replays";
    static constexpr const char* BEST_FILE = "best.mrpl";

    // The store under `dataDir`/replays (made at the first write).
    RunStore(const std::filesystem::path& dataDir, const RunStoreData& data);

    // A number for a new run: above every run stored.
    uint64_t NextNumber() const;
    // Writes run `number` (again, when it was kept before: a run kept on going to the background
    // and kept again at its end), trims to the last keptRuns, and makes it the best when its score
    // is at least the best stored. False, with a warning, when it is too large or cannot be written;
    // what was stored stays.
    bool Keep(uint64_t number, const Recording& recording);

    // The kept runs, newest first; damaged ones skipped.
    std::vector<StoredRun> Recent() const;
    std::optional<Recording> Best() const;

    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::vector<uint64_t> Numbers() const;
    std::optional<Recording> Read(const std::filesystem::path& file) const;
    std::filesystem::path RunFile(uint64_t number) const;

    std::filesystem::path folder_;
    RunStoreData data_;
    // Files already warned about, so a damaged one is told once.
    mutable std::set<std::filesystem::path> warned_;
};

}  // namespace marimo
