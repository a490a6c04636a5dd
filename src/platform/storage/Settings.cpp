#include "platform/storage/Settings.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/ClassState.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/device/Device.h"
#include "platform/storage/AtomicFile.h"

namespace marimo {
namespace {

using Json = nlohmann::json;
using Values = std::map<std::string, std::variant<int, float>, std::less<>>;

// Parses the file's text; on a problem returns its description and leaves `out` alone. Keys
// written more than once keep their last value and are listed in `duplicates` (once each).
std::optional<std::string> ParseValues(const std::string& text, Values& out,
                                       std::vector<std::string>* duplicates = nullptr) {
    Json root;
    std::set<std::string> seen;
    const Json::parser_callback_t noteKeys = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (duplicates && depth == 1 && event == Json::parse_event_t::key) {
            const std::string& key = parsed.get_ref<const std::string&>();
            if (!seen.insert(key).second &&
                std::find(duplicates->begin(), duplicates->end(), key) == duplicates->end())
                duplicates->push_back(key);
        }
        return true;
    };
    try {
        root = Json::parse(text, noteKeys);
    } catch (const Json::exception& e) {
        // Parse errors, and numbers beyond a double ("1e400"), which the library reports as
        // out of range rather than as a parse error.
        return std::string("not valid JSON: ") + e.what();
    }
    if (!root.is_object()) return std::string("expected a JSON object, got ") + root.type_name();
    Values values;
    for (auto it = root.begin(); it != root.end(); ++it) {
        const Json& v = it.value();
        const std::string where = "key \"" + it.key() + "\"";
        if (v.is_number_unsigned()) {
            if (v.get<uint64_t>() > static_cast<uint64_t>(INT_MAX)) return where + ": integer out of range";
            values[it.key()] = static_cast<int>(v.get<uint64_t>());
        } else if (v.is_number_integer()) {
            const auto n = v.get<int64_t>();
            if (n < INT_MIN || n > INT_MAX) return where + ": integer out of range";
            values[it.key()] = static_cast<int>(n);
        } else if (v.is_number_float()) {
            const double d = v.get<double>();
            if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return where + ": number out of range for a float";
            values[it.key()] = static_cast<float>(d);
        } else {
            return where + ": expected a number, got " + v.type_name();
        }
    }
    out = std::move(values);
    return std::nullopt;
}

// The double whose shortest text is the float's shortest text ("0.1", not 0.10000000149...),
// so the file reads as a person wrote it and still gives back the same float.
double Readable(float value) {
    double d = 0.0;
    NumberText::Parse(NumberText::Shortest(value), d);
    return static_cast<float>(d) == value ? d : static_cast<double>(value);
}

}  // namespace

Settings Settings::Open(const std::filesystem::path& dir) {
    Settings settings;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        settings.canSave_ = false;
        settings.cannotSaveLogged_ = true;
        settings.cannotSaveReason_ = "the folder " + dir.string() + " cannot be made: " + ec.message();
        Log::Error("settings kept in memory only: " + settings.cannotSaveReason_);
        return settings;
    }
    settings.file_ = dir / FILE_NAME;
    settings.Load();
    return settings;
}

namespace {
// Opened at first use, from the data folder of that moment; a new world opens it afresh.
std::optional<Settings>& SharedSlot() {
    static std::optional<Settings> shared;
    return shared;
}
const ClassReset sharedSettingsReset([] { SharedSlot().reset(); });
}  // namespace

Settings& Settings::Shared() {
    auto& shared = SharedSlot();
    if (shared) return *shared;
    try {
        shared.emplace(Open(Device::DataDirectory()));
    } catch (const std::exception& e) {
        Settings memoryOnly;
        memoryOnly.canSave_ = false;
        memoryOnly.cannotSaveLogged_ = true;
        memoryOnly.cannotSaveReason_ = e.what();
        Log::Error(std::string("settings kept in memory only: ") + e.what());
        shared.emplace(std::move(memoryOnly));
    }
    return *shared;
}

void Settings::Load() {
    std::error_code ec;
    // A temporary file is a save that stopped before its rename, so the file beside it is still
    // the last whole save. With no file beside it, a temporary that parses is a whole first save
    // (it was flushed before the rename) and is kept; anything else in it was never stored.
    const std::filesystem::path tmp = file_.string() + ".tmp";
    const auto tmpStatus = std::filesystem::symlink_status(tmp, ec);
    if (!ec && std::filesystem::exists(tmpStatus)) {
        bool adopted = false;
        if (std::filesystem::is_regular_file(tmpStatus) && !std::filesystem::exists(file_, ec) && !ec) {
            Values unused;
            bool whole = false;
            try {
                whole = !ParseValues(AtomicFile::Read(tmp, MAX_FILE_BYTES), unused);
            } catch (const std::exception&) {
                whole = false;
            }
            if (whole) {
                std::filesystem::rename(tmp, file_, ec);
                adopted = !ec;
            }
        }
        if (adopted) {
            Log::Warning("settings: " + tmp.string() + " was a whole save interrupted before its rename; using it");
        } else if (std::filesystem::remove(tmp, ec); !ec) {
            Log::Warning("settings: removed " + tmp.string() +
                         " left by an interrupted save; the settings saved before it are kept");
        } else {
            // Saves go through another temporary name (AtomicFile::Write), so this blocks nothing.
            Log::Warning("settings: " + tmp.string() + " is in the way and cannot be removed (" + ec.message() +
                         "); saves use another temporary name");
        }
    }

    // The file is read only when it is a regular file of sane size, and moved aside only when it
    // was read and its contents are unusable. A file that cannot be read (no permission, a
    // folder, a FIFO, a device, far too large) may still be a player's whole save: it is never
    // moved or written over, and the game runs on defaults in memory.
    const auto keepUntouched = [&](const std::string& why) {
        values_.clear();
        canSave_ = false;
        cannotSaveLogged_ = true;
        cannotSaveReason_ = "the settings file " + file_.string() + " cannot be read (" + why + ") and is kept as it is";
        Log::Warning("settings file " + file_.string() + " cannot be read (" + why +
                     "); playing on defaults, and nothing is saved over it");
    };
    const auto status = std::filesystem::status(file_, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) return keepUntouched(ec.message());
    if (!std::filesystem::exists(status)) return;
    if (std::filesystem::is_directory(status)) return keepUntouched("it is a folder");
    if (!std::filesystem::is_regular_file(status)) return keepUntouched("not a regular file");

    std::string text;
    try {
        text = AtomicFile::Read(file_, MAX_FILE_BYTES);
    } catch (const std::exception& e) {
        // AtomicFile's message starts with the path; the warning names it already.
        std::string why = e.what();
        const std::string lead = file_.string() + ": ";
        if (why.rfind(lead, 0) == 0) why = why.substr(lead.size());
        if (why.rfind("cannot read: ", 0) == 0) why = why.substr(13);
        return keepUntouched(why);
    }
    std::vector<std::string> duplicates;
    const std::optional<std::string> problem = ParseValues(text, values_, &duplicates);
    if (!problem) {
        if (!duplicates.empty()) {
            std::string keys;
            for (const auto& k : duplicates) keys += (keys.empty() ? "\"" : ", \"") + k + "\"";
            Log::Warning("settings file " + file_.string() + " holds " + keys +
                         " more than once; the last value of each is used, and the next save writes it once");
        }
        return;
    }

    values_.clear();
    try {
        const auto aside = AtomicFile::MoveAside(file_, ".corrupt");
        Log::Warning("settings file " + file_.string() + " is unusable (" + *problem + "); moved aside as " +
                     aside.string() + ", starting from defaults");
    } catch (const std::exception& e) {
        canSave_ = false;
        cannotSaveLogged_ = true;
        cannotSaveReason_ = "the damaged " + file_.string() + " could not be moved aside and would be overwritten";
        Log::Error("settings file " + file_.string() + " is unusable (" + *problem + ") and " + e.what() +
                   "; starting from defaults without saving");
    }
}

int Settings::GetInt(std::string_view key, int fallback) const {
    auto found = values_.find(key);
    if (found == values_.end()) return fallback;
    if (const int* i = std::get_if<int>(&found->second)) return *i;
    const float f = std::get<float>(found->second);
    if (f >= 2147483648.0f) return INT_MAX;
    if (f <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(f);
}

float Settings::GetFloat(std::string_view key, float fallback) const {
    auto found = values_.find(key);
    if (found == values_.end()) return fallback;
    if (const float* f = std::get_if<float>(&found->second)) return *f;
    return static_cast<float>(std::get<int>(found->second));
}

bool Settings::AcceptsKey(std::string_view key) {
    // The file is JSON, whose text must be UTF-8; a key that is not would make every later
    // save fail.
    try {
        (void)Json(std::string(key)).dump();
        return true;
    } catch (const Json::exception&) {
        Log::Error("settings: refused a key that is not UTF-8 text");
        return false;
    }
}

void Settings::SetInt(std::string_view key, int value) {
    if (!AcceptsKey(key)) return;
    auto found = values_.find(key);
    if (found != values_.end()) found->second = value;
    else values_.emplace(std::string(key), value);
}

void Settings::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        Log::Error("settings: SetFloat(\"" + std::string(key) + "\") refused " + std::to_string(value) +
                   ": not a finite number");
        return;
    }
    if (!AcceptsKey(key)) return;
    auto found = values_.find(key);
    if (found != values_.end()) found->second = value;
    else values_.emplace(std::string(key), value);
}

bool Settings::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Settings::DeleteKey(std::string_view key) {
    auto found = values_.find(key);
    if (found != values_.end()) values_.erase(found);
}

void Settings::ReplaceAll(const std::vector<std::pair<std::string, std::variant<int, float>>>& values) {
    DeleteAll();
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value))
            SetInt(key, *i);
        else
            SetFloat(key, std::get<float>(value));
    }
}

void Settings::DeleteAll() { values_.clear(); }

bool Settings::Save() {
    if (!canSave_) {
        // Said once: a game that saves every few seconds would repeat it without end.
        if (!cannotSaveLogged_) Log::Error("settings not saved: " + cannotSaveReason_);
        cannotSaveLogged_ = true;
        return false;
    }
    Json root = Json::object();
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value)) root[key] = *i;
        else root[key] = Readable(std::get<float>(value));
    }
    try {
        AtomicFile::Write(file_, root.dump(2) + "\n");
    } catch (const std::exception& e) {
        // A full disk or a missing permission, not a fault of the game; the old file is whole.
        Log::Warning(std::string("settings not saved (the file saved before is kept): ") + e.what());
        return false;
    }
    return true;
}

}  // namespace marimo
