#pragma once
// General helpers: vector projection, the player's locale code, password-protected strings,
// URL and Base64 text, and version numbers.

#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace marimo {

class VarnelUtil {
public:
    // Where value's projection falls on the line from a to b: 0 at a, 1 at b, not clamped.
    // a and b must differ.
    static float Vec3InverseLerp(const glm::vec3& a, const glm::vec3& b, const glm::vec3& value);

    // The two-letter code for the system language ("ja"); "en" for languages without one.
    static std::string GetLocale();
    // The code for a language name as Device::SystemLanguage() gives it; "en" when unknown.
    static std::string LocaleOf(std::string_view languageName);

    // The text (UTF-8) protected by a password: Base64 of an 8-byte random salt followed by the
    // text as UTF-16LE encrypted with Triple DES (ECB, PKCS #7) under a 24-byte key derived from
    // the password and the salt by PBKDF2-HMAC-SHA1 with 1000 iterations. Every call draws a
    // new salt, so the same text gives a different result each time. Raises
    // std::invalid_argument for text that is not valid UTF-8.
    static std::string EncryptString(std::string_view text, std::string_view passwordKey);
    // The reverse: nullopt when the Base64 holds fewer than 9 bytes. Raises CryptoError for
    // text that is not Base64, and for a wrong password or damaged data.
    static std::optional<std::string> DecryptString(std::string_view text, std::string_view passwordKey);

    // Base64 text decoded and read as UTF-8 (malformed sequences become U+FFFD). Raises
    // CryptoError for text that is not Base64.
    static std::string EncodedFromBase64String(std::string_view str);
    // URL escaping undone, white space trimmed at both ends, every line break removed.
    static std::string UnescapedString(std::string_view str);
    // URL escaping with spaces as "%20" (never "+"); empty text comes back unchanged.
    static std::string EscapeURL(std::string_view url);

    // "1.2.3" -> 1002003: the first three dot-separated parts weighted 1000000, 1000 and 1;
    // missing parts count 0 and parts after the third are ignored. A part that is not an
    // integer raises std::invalid_argument naming the text; a total beyond int,
    // std::out_of_range.
    static int ToAppVersion(std::string_view versionText);
    // ToAppVersion of Device::AppVersion().
    static int GetAppVersion();
};

}  // namespace marimo
