#pragma once
// What a recording must match to play back as it was played: this build's version, the digest
// of the data files it reads and its target.

#include <string>

namespace marimo {

struct Recording;

struct RecordingStamp {
    std::string version;
    std::string dataDigest;
    std::string target;

    // This build, reading the data in `assetRoot`/data.
    static RecordingStamp Current(const std::string& assetRoot);
    // 16 hex digits: a 64-bit FNV-1a over every data file's name and bytes, in name order.
    static std::string DataDigest(const std::string& assetRoot);

    // What keeps a recording from playing here, the first that differs in this order.
    enum class Difference { None, Version, Data, Target };
    Difference Compare(const Recording& recording) const;

    void StampOnto(Recording& recording) const;
    // Empty when `recording` plays on this build; else one line naming what differs.
    std::string Mismatch(const Recording& recording) const;
};

}  // namespace marimo
