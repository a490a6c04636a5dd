#pragma once
// Shared by the libFuzzer targets in this folder (one target per .cpp; see cmake/Fuzz.cmake and
// scripts/fuzz). A target feeds its input to one reader and expects either a result or the
// reader's own error type: any other exception, a crash, a sanitizer report, a leak or a hang
// is a finding. The data files have one target for them all, data.cpp, which walks the catalog.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/assets/AssetRoot.h"
#include "platform/assets/DataFile.h"

namespace marimo::fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The game's own asset folder: MARIMO_ASSETS, else the source tree's (the build defines it).
inline const std::string& SourceAssets() {
    static const std::string root = [] {
        const char* env = std::getenv("MARIMO_ASSETS");
        return std::string(env && *env ? env : MARIMO_FUZZ_ASSETS);
    }();
    return root;
}

// A scratch folder of this process, on a memory file system where there is one (targets that
// must go through files write there on every run).
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                                    : std::filesystem::temp_directory_path();
        std::filesystem::path d = base / ("marimo-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(d, ec);
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// The asset folder the loaders see: the game's data files and sprites as they are, and each sound
// clip replaced by the smallest shipped one, so a run that loads every cue stays cheap.
inline const std::string& FastAssets() {
    static const std::string root = [] {
        const std::filesystem::path source = SourceAssets();
        const std::filesystem::path dir = ScratchDir() / "assets";
        std::filesystem::create_directories(dir / "sounds");
        std::filesystem::copy(source / "data", dir / "data", std::filesystem::copy_options::recursive);
        // Sprite names are checked against the files at load.
        std::filesystem::create_directory_symlink(std::filesystem::absolute(source / "sprites"), dir / "sprites");
        std::filesystem::path smallest;
        for (const auto& entry : std::filesystem::directory_iterator(source / "sounds")) {
            if (entry.path().extension() != ".ogg") continue;
            if (smallest.empty() || entry.file_size() < std::filesystem::file_size(smallest)) smallest = entry.path();
        }
        for (const auto& entry : std::filesystem::directory_iterator(source / "sounds"))
            std::filesystem::copy_file(smallest, dir / "sounds" / entry.path().filename());
        AssetRoot::Use(dir.string());
        return dir.string();
    }();
    return root;
}

}  // namespace marimo::fuzz
