#pragma once
// The one folder every asset is read from (data/, sprites/, sounds/, fonts/). It is found at run
// time, never through a path compiled into the binary, in this order:
//   1. the folder given to Use (the executable's --assets, else its MARIMO_ASSETS);
//   2. <folder of the executable>/../share/marimo-squad, the copy installed beside it;
//   3. <folder of the executable>/assets, the build tree's copy.

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace marimo {

class AssetRootError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AssetRoot {
public:
    static constexpr const char* ENVIRONMENT = "MARIMO_ASSETS";
    static constexpr const char* INSTALLED = "../share/marimo-squad";
    static constexpr const char* BUILD_TREE = "assets";

    // The root in use. A folder given to Use is taken as it stands (a wrong one shows up as
    // missing files named under it); otherwise the first candidate folder that exists. Throws
    // AssetRootError naming the folders looked at when there is none.
    static std::string Path();
    // Makes `dir` the root for the rest of the process; empty goes back to finding it.
    static void Use(const std::string& dir);
    // The folders Path() tries when none was given to Use, in order.
    static std::vector<std::string> Candidates();
    // The first of `files` (relative, '/'-separated) that is not a regular file under `root`;
    // empty when all are there.
    static std::string FirstMissing(const std::string& root, std::span<const char* const> files);
};

}  // namespace marimo
