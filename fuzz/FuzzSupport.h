#pragma once
// Shared by the libFuzzer targets in this folder (one target per .cpp; see cmake/Fuzz.cmake and
// scripts/fuzz). A target feeds its input to one reader and expects either a result or the
// reader's own error type: any other exception, a crash, a sanitizer report, a leak or a hang
// is a finding.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/SoundCueLibrary.h"
#include "combat/ActorBasicData.h"
#include "combat/AttackMethod.h"
#include "combat/CombatDataRefs.h"
#include "enemies/EnemyDataRefs.h"
#include "platform/assets/AssetRoot.h"
#include "platform/assets/DataError.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/DataNode.h"
#include "upgrades/abilities/UpgradeDataRefs.h"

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

inline DataFile Shipped(const std::string& file) { return DataFile::Load(FastAssets() + "/data/" + file); }

inline const SoundCueLibrary& Cues() {
    static const SoundCueLibrary cues = SoundCueLibrary::LoadDefault(FastAssets());
    return cues;
}

inline const CombatDataRefs& CombatRefs() {
    static const CombatDataRefs refs = CombatDataRefs::WithSoundCues(Cues());
    return refs;
}

inline const std::vector<std::shared_ptr<ActorBasicData>>& UnitKinds() {
    static const auto kinds = ActorBasicData::LoadAll(Shipped("actor_basic_data.json").Root(), CombatRefs());
    return kinds;
}

inline const std::vector<std::shared_ptr<AttackMethod>>& AttackMethods() {
    static const auto methods = AttackMethod::LoadAll(Shipped("attack_methods.json").Root(), CombatRefs());
    return methods;
}

template <class T>
std::shared_ptr<T> Named(const std::vector<std::shared_ptr<T>>& list, const std::string& name) {
    for (const auto& item : list)
        if (item && item->Key() == name) return item;
    return nullptr;
}

inline const EnemyDataRefs& EnemyRefs() {
    static const EnemyDataRefs refs = [] {
        EnemyDataRefs r;
        r.combat = CombatRefs();
        r.basicData = [](const std::string& name) { return Named(UnitKinds(), name); };
        r.attackMethod = [](const std::string& name) { return Named(AttackMethods(), name); };
        return r;
    }();
    return refs;
}

inline const UpgradeDataRefs& UpgradeRefs() {
    static const UpgradeDataRefs refs = [] {
        UpgradeDataRefs r;
        r.actorBasicData = [](const std::string& name) { return Named(UnitKinds(), name); };
        r.attackMethod = [](const std::string& name) { return Named(AttackMethods(), name); };
        r.soundCue = [](const std::string& name) { return Cues().Find(name); };
        return r;
    }();
    return refs;
}

// Parses the input as the named data file and hands it to `read`; a DataError is the expected
// answer to bad input, anything else escapes as a finding.
template <class Read>
void ReadData(const uint8_t* data, size_t size, const char* file, Read&& read) {
    // The shipped data the references resolve against loads once, outside the guard: a problem
    // there must stop the run, not make every input look rejected.
    static const bool ready = (Cues(), CombatRefs(), UnitKinds(), AttackMethods(), EnemyRefs(), UpgradeRefs(), true);
    (void)ready;
    try {
        read(DataFile::Parse(Text(data, size), std::string("data/") + file));
    } catch (const DataError&) {
    }
}

}  // namespace marimo::fuzz
