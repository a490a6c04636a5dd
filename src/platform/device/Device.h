#pragma once
// Facts about the device and the installed game: version, system language, a persistent device
// id, the data folder, and URL form escaping. Main thread only unless a call says otherwise.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marimo {

class Device {
public:
    // The game's version text, set at build time ("0.1.0").
    static std::string AppVersion();
    // The build's target: "desktop" or "web".
    static std::string TargetName();

    // The system language's English name ("English", "Japanese", ...), or "Unknown".
    static std::string SystemLanguage();
    // The locale name the system language is read from: LC_ALL, then LC_MESSAGES, then LANG
    // (an empty one counts as unset); empty when none is set.
    static std::string SystemLocale();
    // The system language's ISO 639-1 code ("ja"), lower case; empty when none is set or the
    // locale is "C" / "POSIX".
    static std::string SystemLanguageCode();
    // The code of a locale name: "ja_JP.UTF-8" -> "ja", "C" -> "".
    static std::string LanguageCodeOf(std::string_view locale);
    // The English name for an ISO 639-1 code (older codes such as "iw" and "in" too), or "Unknown".
    static std::string LanguageName(std::string_view code);
    // The English name for a whole locale name. Chinese with a region or script gives "Chinese
    // Simplified" (CN, SG, Hans) or "Chinese Traditional" (TW, HK, MO, Hant); plain "zh" gives
    // "Chinese".
    static std::string LanguageOfLocale(std::string_view locale);

    // The user's preferred locales, most preferred first, as "pt-BR" or "de" (SDL's list; on
    // the desktop it comes from LANGUAGE and LANG). Empty when the system says nothing.
    static std::vector<std::string> PreferredLocales();
    // Tests (and a player's --dev run) stand in their own list; an empty optional restores the
    // system's.
    static void OverridePreferredLocales(std::optional<std::vector<std::string>> locales);

    // A random id made once per installation: 32 lower-case hex characters from the secure
    // random source, kept in `device-id` in the data folder. Read once, then cached.
    static std::string DeviceId();
    // The same for a given folder, uncached. A damaged id file is moved aside as
    // `device-id.corrupt` (with a warning) and a new id is made; when it cannot be stored the
    // id is still returned and an error is logged.
    static std::string DeviceIdIn(const std::filesystem::path& dir);

    // The user's data folder: the one given to UseDataDirectory, else the platform's per-user
    // folder for the game. Made when missing; raises std::runtime_error when it cannot be
    // found or made.
    static std::filesystem::path DataDirectory();
    // The data folder for the rest of the process (the executable's MARIMO_DATA_DIR, a test's
    // own folder); empty goes back to the per-user folder.
    static void UseDataDirectory(const std::filesystem::path& dir);
    // The folder given to UseDataDirectory; empty when none is.
    static const std::filesystem::path& ChosenDataDirectory();

    // URL form escaping: letters, digits and "-_.~" are kept, a space becomes "+", every other
    // byte becomes %XX (upper-case hex). UTF-8 text is escaped byte by byte.
    static std::string EscapeURL(std::string_view text);
    // The reverse: "+" becomes a space and %XX its byte; a "%" not followed by two hex digits
    // is kept as it is.
    static std::string UnescapeURL(std::string_view text);
};

}  // namespace marimo
