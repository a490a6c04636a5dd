/*
 * Ties a recording to the build and data it was made on. Current gathers the app version, a hash
 * of the JSON data files and the target name; StampOnto copies the three into a recording, and
 * Compare and Mismatch later hold a recording against them. Both checks go through version, data
 * and target in the same order and stop at the first difference, which keeps the verdict and the
 * message in agreement.
 */
#include "recording/RecordingStamp.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "platform/device/Device.h"
#include "recording/Recording.h"

namespace marimo {

RecordingStamp RecordingStamp::Current(const std::string& assetRoot) {
    return {Device::AppVersion(), DataDigest(assetRoot), Device::TargetName()};
}

std::string RecordingStamp::DataDigest(const std::string& assetRoot) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(assetRoot) / "data", ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // A folder that cannot be opened gives an empty range and sets ec; unchecked, it would hash as
    // if it held no files.
    if (ec) throw std::runtime_error("cannot list the data folder of '" + assetRoot + "': " + ec.message());
    // Directory entries come in an unspecified order and the hash depends on order, so the paths
    // are sorted first.
    std::sort(files.begin(), files.end());
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](unsigned char b) {
        h ^= b;
        h *= 1099511628211ull;
    };
    for (const fs::path& file : files) {
        for (char c : file.filename().string()) mix(static_cast<unsigned char>(c));
        // The zero byte ends the name: "ab" holding "c" then hashes differently from "a" holding
        // "bc".
        mix(0);
        std::ifstream in(file, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read '" + file.string() + "'");
        for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) mix(static_cast<unsigned char>(*it));
        mix(0);
    }
    // Sixteen digits, padded with zeros, and the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

void RecordingStamp::StampOnto(Recording& recording) const {
    recording.version = version;
    recording.dataDigest = dataDigest;
    recording.target = target;
}

RecordingStamp::Difference RecordingStamp::Compare(const Recording& r) const {
    if (r.version != version) return Difference::Version;
    if (r.dataDigest != dataDigest) return Difference::Data;
    if (r.target != target) return Difference::Target;
    return Difference::None;
}

std::string RecordingStamp::Mismatch(const Recording& r) const {
    if (r.version != version) return "recorded on version " + r.version + ", this is " + version;
    if (r.dataDigest != dataDigest) return "recorded with other data (digest " + r.dataDigest + ", this game's " + dataDigest + ")";
    if (r.target != target) return "recorded on the " + r.target + " build, this is the " + target + " build";
    return {};
}

}  // namespace marimo
