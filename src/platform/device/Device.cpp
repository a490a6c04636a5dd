#include "platform/device/Device.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/core/ClassState.h"
#include "platform/core/Log.h"
#include "platform/crypto/Crypto.h"
#include "platform/storage/AtomicFile.h"

#ifndef MARIMO_VERSION
#error "MARIMO_VERSION must be defined by the build"
#endif

namespace marimo {
namespace {

// Searched from the top with an exact comparison, so codes must be lower case, as LanguageCodeOf
// gives them. Several codes may share a name: "he" and "iw" are both Hebrew.
constexpr std::pair<std::string_view, std::string_view> LANGUAGES[] = {
    {"af", "Afrikaans"}, {"ar", "Arabic"},    {"eu", "Basque"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},   {"zh", "Chinese"},   {"cs", "Czech"},      {"da", "Danish"},     {"nl", "Dutch"},
    {"en", "English"},   {"et", "Estonian"},  {"fo", "Faroese"},    {"fi", "Finnish"},    {"fr", "French"},
    {"de", "German"},    {"el", "Greek"},     {"he", "Hebrew"},     {"iw", "Hebrew"},     {"hi", "Hindi"},
    {"hu", "Hungarian"}, {"is", "Icelandic"}, {"id", "Indonesian"}, {"in", "Indonesian"}, {"it", "Italian"},
    {"ja", "Japanese"},  {"ko", "Korean"},    {"lv", "Latvian"},    {"lt", "Lithuanian"}, {"no", "Norwegian"},
    {"nb", "Norwegian"}, {"nn", "Norwegian"}, {"pl", "Polish"},     {"pt", "Portuguese"}, {"ro", "Romanian"},
    {"ru", "Russian"},   {"sh", "Serbo-Croatian"}, {"sr", "Serbo-Croatian"}, {"hr", "Serbo-Croatian"},
    {"bs", "Serbo-Croatian"}, {"sk", "Slovak"}, {"sl", "Slovenian"}, {"es", "Spanish"}, {"sv", "Swedish"},
    {"th", "Thai"},      {"tr", "Turkish"},   {"uk", "Ukrainian"},  {"vi", "Vietnamese"},
};

constexpr const char* DEVICE_ID_FILE = "device-id";
constexpr std::size_t DEVICE_ID_LENGTH = 32;

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The character must have passed IsHex; anything else gives a meaningless number.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// Needed because the id is stored with a line end, which would otherwise make the text 33
// characters long and fail the length check.
std::string Trim(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Upper-case digits are accepted too, although new ids are written in lower case; a stored id is
// returned in the case it has.
bool IsDeviceId(const std::string& text) {
    if (text.size() != DEVICE_ID_LENGTH) return false;
    for (char c : text) {
        if (!IsHex(c)) return false;
    }
    return true;
}

// Two digits per byte, so 16 random bytes make the 32 characters. Each half is written separately,
// which keeps leading zeros: 0x0A gives "0a". Throws CryptoError when the random source fails.
std::string NewDeviceId() {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string id;
    for (uint8_t byte : Crypto::SecureRandomBytes(DEVICE_ID_LENGTH / 2)) {
        id += HEX[byte >> 4];
        id += HEX[byte & 0x0F];
    }
    return id;
}

}  // namespace

std::string Device::AppVersion() { return MARIMO_VERSION; }

std::string Device::TargetName() {
#ifdef __EMSCRIPTEN__
    return "web";
#else
    return "desktop";
#endif
}

std::string Device::LanguageCodeOf(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        // Lowers ASCII letters by hand, so the result does not depend on the C library's current
        // locale. "pt-BR" stops at the dash and gives "pt".
        code += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    // Compared after the cut and the lowering, so "C.UTF-8" and "POSIX" count as no language as
    // well.
    if (code == "c" || code == "posix") return {};
    return code;
}

std::string Device::SystemLocale() {
    // The order is the POSIX precedence: LC_ALL overrides the others, and LANG is the fallback.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return {};
}

std::string Device::SystemLanguageCode() { return LanguageCodeOf(SystemLocale()); }

std::string Device::LanguageName(std::string_view code) {
    for (const auto& [iso, name] : LANGUAGES) {
        if (iso == code) return std::string(name);
    }
    return "Unknown";
}

std::string Device::LanguageOfLocale(std::string_view locale) {
    const std::string code = LanguageCodeOf(locale);
    if (code != "zh") return LanguageName(code);
    // The parts after the language: region and script, up to the encoding or modifier.
    std::string_view rest = locale.substr(std::min(locale.size(), std::size_t{2}));
    // find gives npos, the largest value, for a missing mark, so the minimum is the earlier of the
    // two, or the whole text when neither is there.
    rest = rest.substr(0, std::min(rest.find('.'), rest.find('@')));
    std::size_t start = 0;
    // Walks the parts between separators, and the first known one decides. "zh_Hans_HK" leaves
    // "_Hans_HK": an empty part, which matches nothing, then "HANS", so the answer is Simplified
    // although HK alone would mean Traditional.
    while (start < rest.size()) {
        std::size_t end = rest.find_first_of("_-", start);
        if (end == std::string_view::npos) end = rest.size();
        std::string part;
        for (char c : rest.substr(start, end - start)) part += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        if (part == "HANS" || part == "CN" || part == "SG") return "Chinese Simplified";
        if (part == "HANT" || part == "TW" || part == "HK" || part == "MO") return "Chinese Traditional";
        start = end + 1;
    }
    return "Chinese";
}

namespace {
std::optional<std::vector<std::string>> localeOverride;
const ClassReset localeOverrideReset([] { localeOverride.reset(); });
}  // namespace

std::vector<std::string> Device::PreferredLocales() {
    if (localeOverride) return *localeOverride;
    std::vector<std::string> out;
    SDL_Locale* list = SDL_GetPreferredLocales();
    if (!list) return out;
    for (const SDL_Locale* l = list; l->language; ++l) {
        std::string name = l->language;
        if (l->country) name += std::string("-") + l->country;
        out.push_back(std::move(name));
    }
    SDL_free(list);
    return out;
}

void Device::OverridePreferredLocales(std::optional<std::vector<std::string>> locales) {
    localeOverride = std::move(locales);
}

std::string Device::SystemLanguage() { return LanguageOfLocale(SystemLocale()); }

namespace {
std::filesystem::path& UsedDataDirectory() {
    static std::filesystem::path dir;
    return dir;
}
}  // namespace

void Device::UseDataDirectory(const std::filesystem::path& dir) { UsedDataDirectory() = dir; }

const std::filesystem::path& Device::ChosenDataDirectory() { return UsedDataDirectory(); }

std::filesystem::path Device::DataDirectory() {
    std::filesystem::path dir;
    if (!UsedDataDirectory().empty()) {
        dir = UsedDataDirectory();
    } else {
        char* pref = SDL_GetPrefPath("marimo", "marimo-squad");
        if (pref == nullptr) throw std::runtime_error(std::string("no user data folder: ") + SDL_GetError());
        dir = pref;
        SDL_free(pref);
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        throw std::runtime_error("data folder " + dir.string() + " cannot be made: " +
                                 (ec ? ec.message() : std::string("not a folder")));
    }
    return dir;
}

std::string Device::DeviceIdIn(const std::filesystem::path& dir) {
    const std::filesystem::path file = dir / DEVICE_ID_FILE;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::string problem;
        try {
            std::string stored = Trim(AtomicFile::Read(file));
            if (IsDeviceId(stored)) return stored;
            problem = "it does not hold a " + std::to_string(DEVICE_ID_LENGTH) + "-digit hex id";
        } catch (const std::exception& e) {
            problem = e.what();
        }
        try {
            const auto aside = AtomicFile::MoveAside(file, ".corrupt");
            Log::Warning("device id file " + file.string() + " is unusable (" + problem + "); moved aside as " +
                         aside.string() + ", making a new id");
        } catch (const std::exception& e) {
            // The damaged file stays; the new id is used for this run only rather than overwrite it.
            Log::Error("device id file " + file.string() + " is unusable (" + problem + ") and " + e.what() +
                       "; using a new id for this run only");
            return NewDeviceId();
        }
    }
    std::string id = NewDeviceId();
    try {
        AtomicFile::Write(file, id + "\n");
    } catch (const std::exception& e) {
        // A read-only or full data folder: this start goes on with a fresh id.
        Log::Warning(std::string("device id not stored: ") + e.what());
    }
    return id;
}

namespace {
// Read once per application start; a new world reads it from its data folder afresh.
std::optional<std::string> g_deviceId;
const ClassReset deviceIdReset([] { g_deviceId.reset(); });
}  // namespace

std::string Device::DeviceId() {
    if (!g_deviceId) {
        try {
            g_deviceId = DeviceIdIn(DataDirectory());
        } catch (const std::exception& e) {
            Log::Warning(std::string("device id not stored: ") + e.what());
            g_deviceId = NewDeviceId();
        }
    }
    return *g_deviceId;
}

std::string Device::EscapeURL(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    // Three characters per byte is the worst case, when every byte is escaped.
    out.reserve(text.size() * 3);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            // A literal '+' comes through here as "%2B", which keeps it apart from the '+' that
            // stands for a space. A two-byte UTF-8 character such as C3 A9 becomes "%C3%A9".
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0x0F];
        }
    }
    return out;
}

std::string Device::UnescapeURL(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // One pass from left to right, and decoded bytes are not looked at again: "%2B" gives '+', not
    // a space.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2])) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A. The two digits are then skipped here and
            // the '%' by the loop itself.
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace marimo
