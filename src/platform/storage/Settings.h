#pragma once
// Stored settings: ints and floats by key (volumes, mute flags, the high score), kept as
// `settings.json` in the data folder. Changes live in memory until Save().
// A damaged file never stops the game: it is moved aside as `settings.json.corrupt` (numbered
// when an earlier one is there), a warning names it and the problem, and play starts from
// defaults. A file that cannot be read at all (no permission, not a regular file, larger than
// MAX_FILE_BYTES) is left exactly as it is: one warning, defaults in memory, and no save over it.
// A save cut off before its rename leaves the previous file in place. A key written more than
// once (a hand edit) keeps its last value, with one warning naming the keys; the next save writes
// each once. Main thread only.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace marimo {

class Settings {
public:
    static constexpr const char* FILE_NAME = "settings.json";
    // A settings file holds a few dozen numbers; one larger than this is not read.
    static constexpr std::size_t MAX_FILE_BYTES = 1u << 20;

    // The settings kept in `dir` (made when missing). When the folder cannot be made the
    // settings work in memory and Save() reports the error.
    static Settings Open(const std::filesystem::path& dir);
    // The process-wide settings in Device::DataDirectory(), opened at first use.
    static Settings& Shared();

    // A value stored as the other type is converted: a float read as an int is truncated toward
    // zero (and clamped to the int range), an int read as a float is widened.
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    // A key that is not valid UTF-8 is refused with an error in the log, as is a NaN or
    // infinite float; the stored value stays.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file through a temporary one and a rename, so a crash mid-save keeps the old
    // file. Returns false and logs a warning naming the file when it cannot (a full disk); the
    // values stay in memory either way. Settings that must not save (see above) return false
    // and say why once.
    bool Save();

    // Replaces every value with these (a replay's: what the recorded game read), in memory.
    void ReplaceAll(const std::vector<std::pair<std::string, std::variant<int, float>>>& values);
    // Every stored value by key, in key order.
    const std::map<std::string, std::variant<int, float>, std::less<>>& All() const { return values_; }

    // Empty for settings that live only in memory.
    const std::filesystem::path& FilePath() const { return file_; }

private:
    Settings() = default;
    void Load();
    static bool AcceptsKey(std::string_view key);

    std::map<std::string, std::variant<int, float>, std::less<>> values_;
    std::filesystem::path file_;
    // Off when the file could not be read or a damaged one could not be moved aside: saving
    // would overwrite it.
    bool canSave_ = true;
    bool cannotSaveLogged_ = false;  // the reason was told once already
    std::string cannotSaveReason_;
};

}  // namespace marimo
