/*
 * Chooses the folder that assets are read from. A non-empty folder stored by Use wins without
 * being tested; otherwise Path tests the candidates again on each call, because it doesn't store
 * what it finds. Use therefore has to run before the first Path call that should follow it.
 */
#include "platform/assets/AssetRoot.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <SDL.h>

namespace marimo {

namespace fs = std::filesystem;

namespace {

// The executable's folder; empty when the system cannot tell. Fixed for the process.
const std::string& ExecutableDir() {
    static const std::string dir = [] {
        std::string path;
        if (char* base = SDL_GetBasePath()) {
            path = base;
            SDL_free(base);
        }
        return path;
    }();
    return dir;
}

std::string& UsedRoot() {
    static std::string root;
    return root;
}

}  // namespace

std::vector<std::string> AssetRoot::Candidates() {
    const std::string& exe = ExecutableDir();
    if (exe.empty()) return {};
    std::vector<std::string> out;
    // Normalising is purely textual: from "/opt/m/bin/" the installed candidate becomes
    // "/opt/m/share/marimo-squad", with no ".." left for messages to show.
    for (const char* rel : {INSTALLED, BUILD_TREE}) out.push_back((fs::path(exe) / rel).lexically_normal().string());
    return out;
}

std::string AssetRoot::Path() {
    if (!UsedRoot().empty()) return UsedRoot();
    std::vector<std::string> candidates = Candidates();
    std::string looked;
    for (const std::string& dir : candidates) {
        std::error_code ec;
        // With an error code, a folder that cannot be examined counts as absent and the search
        // moves on instead of throwing.
        if (fs::is_directory(dir, ec)) return dir;
        looked += (looked.empty() ? "" : ", ") + dir;
    }
    throw AssetRootError("no asset folder found (looked in " + (looked.empty() ? std::string("no folder") : looked) +
                         "); pass --assets DIR or set " + ENVIRONMENT);
}

void AssetRoot::Use(const std::string& dir) { UsedRoot() = dir; }

std::string AssetRoot::FirstMissing(const std::string& root, std::span<const char* const> files) {
    for (const char* file : files) {
        std::error_code ec;
        if (!fs::is_regular_file(fs::path(root) / file, ec)) return file;
    }
    return {};
}

}  // namespace marimo
