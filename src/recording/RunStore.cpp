/*
 * Keeps runs as numbered files in one folder, with a copy of the best-scoring one beside them.
 * Keep encodes a run, writes it, updates the best copy and then deletes the lowest numbers beyond
 * the limit; Recent and Best read the files back. There is no index: the file names are the record
 * of which runs exist, so numbering, trimming and listing all start from Numbers.
 */
#include "recording/RunStore.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "platform/assets/DataFile.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"

namespace marimo {

namespace fs = std::filesystem;

namespace {

constexpr const char* RUN_PREFIX = "run-";
constexpr const char* EXTENSION = ".mrpl";

// The number of a file named run-<digits>.mrpl.
std::optional<uint64_t> RunNumber(const fs::path& file) {
    const std::string name = file.filename().string();
    const std::string prefix = RUN_PREFIX, ext = EXTENSION;
    // The length test also turns away "run-.mrpl" (9 characters against 4 + 5), which has no
    // digits, and keeps the subtractions here and below from wrapping.
    if (name.size() <= prefix.size() + ext.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
        return std::nullopt;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - ext.size());
    // 18 digits always fit in 64 bits, so stoull cannot go out of range.
    if (digits.size() > 18 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoull(digits);
}

}  // namespace

RunStoreData RunStoreData::Read(const DataNode& n, const LoadContext&) {
    n.CheckFields({"keptRuns", "maxRunKilobytes"});
    RunStoreData d;
    d.keptRuns = ReadIntIn(n, "keptRuns", 1, 50);
    d.maxRunKilobytes = ReadIntIn(n, "maxRunKilobytes", 16, 16384);
    return d;
}

RunStore::RunStore(const fs::path& dataDir, const RunStoreData& data) : folder_(dataDir / FOLDER), data_(data) {}

fs::path RunStore::RunFile(uint64_t number) const {
    return folder_ / (RUN_PREFIX + std::to_string(number) + EXTENSION);
}

std::vector<uint64_t> RunStore::Numbers() const {
    std::vector<uint64_t> numbers;
    std::error_code ec;
    // Before the first write there is no folder: ec takes the error, the list stays empty and
    // NextNumber gives 1.
    for (const auto& entry : fs::directory_iterator(folder_, ec))
        if (auto n = RunNumber(entry.path())) numbers.push_back(*n);
    // Sorted as numbers, since by name run-10 would come before run-9. NextNumber relies on the
    // highest being last, Keep on the oldest being first.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

uint64_t RunStore::NextNumber() const {
    const std::vector<uint64_t> numbers = Numbers();
    return numbers.empty() ? 1 : numbers.back() + 1;
}

std::optional<Recording> RunStore::Read(const fs::path& file) const {
    std::error_code ec;
    if (!fs::exists(file, ec)) return std::nullopt;
    try {
        return Recording::Decode(AtomicFile::Read(file, static_cast<size_t>(data_.maxRunKilobytes) * 1024));
    } catch (const std::exception& e) {
        // insert reports true only for a path not yet in the set, so reading the same damaged file
        // again stays silent.
        if (warned_.insert(file).second)
            Log::Warning("a kept run cannot be read and is skipped: '" + file.string() + "': " + e.what());
        return std::nullopt;
    }
}

bool RunStore::Keep(uint64_t number, const Recording& recording) {
    const std::string bytes = recording.Encode();
    // The same bound that Read passes when loading, checked before anything is written.
    const size_t most = static_cast<size_t>(data_.maxRunKilobytes) * 1024;
    if (bytes.size() > most) {
        Log::Warning("a run of " + std::to_string(bytes.size() / 1024) + " KB is not kept: the most is " +
                     std::to_string(data_.maxRunKilobytes) + " KB");
        return false;
    }
    try {
        std::error_code ec;
        fs::create_directories(folder_, ec);
        if (ec) throw std::runtime_error("cannot make '" + folder_.string() + "': " + ec.message());
        AtomicFile::Write(RunFile(number), bytes);
        // A missing or unreadable best file gives nullopt, and this run then takes its place
        // whatever its score.
        const std::optional<Recording> best = Read(folder_ / BEST_FILE);
        // A tie goes to the newer run (the same run kept again at its end is one).
        if (!best || recording.score >= best->score)
            AtomicFile::Write(folder_ / BEST_FILE, bytes);
    } catch (const std::exception& e) {
        Log::Warning(std::string("the run could not be kept: ") + e.what());
        return false;
    }
    std::vector<uint64_t> numbers = Numbers();
    const size_t kept = static_cast<size_t>(data_.keptRuns);
    // With 7 files and 5 to keep, i takes 0 and 1, the two oldest. Adding to i instead of
    // subtracting from the size avoids an unsigned wrap when there are fewer files than the limit.
    for (size_t i = 0; i + kept < numbers.size(); ++i) {
        std::error_code ec;
        fs::remove(RunFile(numbers[i]), ec);
        if (ec) Log::Warning("an old run could not be removed: '" + RunFile(numbers[i]).string() + "': " + ec.message());
    }
    return true;
}

std::vector<StoredRun> RunStore::Recent() const {
    std::vector<StoredRun> runs;
    std::vector<uint64_t> numbers = Numbers();
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it)
        if (std::optional<Recording> r = Read(RunFile(*it))) runs.push_back({*it, RunFile(*it), std::move(*r)});
    return runs;
}

std::optional<Recording> RunStore::Best() const { return Read(folder_ / BEST_FILE); }

}  // namespace marimo
