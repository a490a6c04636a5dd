/*
 * Stateless helpers that turn text and vectors into values, with platform facts read through
 * Device and cryptography done by Crypto. Encryption and decryption mirror each other: both derive
 * the key from the password and the salt, and the salt travels in front of the cipher bytes.
 * GetLocale and GetAppVersion only fetch a Device value and hand it to LocaleOf and ToAppVersion,
 * which work on any text passed in.
 */
#include "toolkit/VarnelUtil.h"

#include <climits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/core/NumberText.h"
#include "platform/crypto/Crypto.h"
#include "platform/device/Device.h"
#include "toolkit/TextEncoding.h"

namespace marimo {
namespace {

// These three values are part of the stored format: DecryptString takes them from here, not from
// the text, so changing one makes strings encrypted earlier unreadable.
constexpr std::size_t SALT_SIZE = 8;
constexpr int KEY_ITERATIONS = 1000;
constexpr std::size_t KEY_SIZE = 24;

// Scanned from the top by LocaleOf. A name must match exactly, letter case included, or the lookup
// falls through to "en".
constexpr std::pair<std::string_view, std::string_view> LOCALES[] = {
    {"Afrikaans", "af"}, {"Arabic", "ar"},     {"Basque", "eu"},     {"Belarusian", "by"}, {"Bulgarian", "bg"},
    {"Catalan", "ca"},   {"Chinese", "zh"},    {"Czech", "cs"},      {"Danish", "da"},     {"Dutch", "nl"},
    {"English", "en"},   {"Estonian", "et"},   {"Faroese", "fo"},    {"Finnish", "fi"},    {"French", "fr"},
    {"German", "de"},    {"Greek", "el"},      {"Hebrew", "iw"},     {"Icelandic", "is"},  {"Indonesian", "in"},
    {"Italian", "it"},   {"Japanese", "ja"},   {"Korean", "ko"},     {"Latvian", "lv"},    {"Lithuanian", "lt"},
    {"Norwegian", "no"}, {"Polish", "pl"},     {"Portuguese", "pt"}, {"Romanian", "ro"},   {"Russian", "ru"},
    {"Serbo-Croatian", "sh"}, {"Slovak", "sk"}, {"Slovenian", "sl"}, {"Spanish", "es"},    {"Swedish", "sv"},
    {"Thai", "th"},      {"Turkish", "tr"},    {"Ukrainian", "uk"},  {"Vietnamese", "vi"},
};

Crypto::Bytes Utf8Bytes(std::string_view text) { return Crypto::Bytes(text.begin(), text.end()); }

Crypto::Bytes DeriveKey(std::string_view passwordKey, const Crypto::Bytes& salt) {
    return Crypto::Pbkdf2HmacSha1(Utf8Bytes(passwordKey), salt, KEY_ITERATIONS, KEY_SIZE);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The result is a view into the caller's text, so that text must outlive it. Text of nothing but
// white space gives an empty view.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

// The dot product drops whatever part of value - a is perpendicular to ab. With a = (0,0,0), b =
// (10,0,0) and value = (5,3,0) this is 50 / 100 = 0.5. Equal a and b would divide by zero.
float VarnelUtil::Vec3InverseLerp(const glm::vec3& a, const glm::vec3& b, const glm::vec3& value) {
    const glm::vec3 ab = b - a;
    return glm::dot(value - a, ab) / glm::dot(ab, ab);
}

std::string VarnelUtil::LocaleOf(std::string_view languageName) {
    for (const auto& [name, code] : LOCALES) {
        if (name == languageName) return std::string(code);
    }
    return "en";
}

std::string VarnelUtil::GetLocale() { return LocaleOf(Device::SystemLanguage()); }

std::string VarnelUtil::EncryptString(std::string_view text, std::string_view passwordKey) {
    // Converted first, so malformed UTF-8 raises before a salt is drawn or a key exists that would
    // need wiping.
    const Crypto::Bytes plain = TextEncoding::Utf8ToUtf16Le(text);
    Crypto::Bytes salt = Crypto::SecureRandomBytes(SALT_SIZE);
    Crypto::Bytes key = DeriveKey(passwordKey, salt);
    Crypto::Bytes cipher;
    // The derived key is wiped on both ways out; the catch only does that and passes the same
    // exception on.
    try {
        cipher = Crypto::TripleDesEcbEncrypt(key, plain);
    } catch (...) {
        Crypto::Cleanse(key);
        throw;
    }
    Crypto::Cleanse(key);
    // Salt first, cipher after it: DecryptString splits the bytes at SALT_SIZE.
    salt.insert(salt.end(), cipher.begin(), cipher.end());
    return Crypto::Base64Encode(salt);
}

std::optional<std::string> VarnelUtil::DecryptString(std::string_view text, std::string_view passwordKey) {
    const Crypto::Bytes bytes = Crypto::Base64Decode(text);
    // A salt alone, 8 bytes, carries no cipher text, so at least one byte more is required. This
    // also keeps the iterator arithmetic below within the buffer.
    if (bytes.size() < SALT_SIZE + 1) return std::nullopt;
    const Crypto::Bytes salt(bytes.begin(), bytes.begin() + SALT_SIZE);
    const Crypto::Bytes cipher(bytes.begin() + SALT_SIZE, bytes.end());
    Crypto::Bytes key = DeriveKey(passwordKey, salt);
    Crypto::Bytes plain;
    try {
        plain = Crypto::TripleDesEcbDecrypt(key, cipher);
    } catch (...) {
        Crypto::Cleanse(key);
        throw;
    }
    Crypto::Cleanse(key);
    // The decrypted bytes are wiped once the text is built, and also when they turn out not to be
    // UTF-16. That second case becomes a CryptoError, so callers need not handle the converter's
    // own exception type.
    try {
        std::string result = TextEncoding::Utf16LeToUtf8(plain);
        Crypto::Cleanse(plain);
        return result;
    } catch (const std::invalid_argument& e) {
        Crypto::Cleanse(plain);
        // A wrong key passes the padding check now and then; the text then rarely holds up.
        throw CryptoError(std::string("decryption failed: the result is not text (wrong password or damaged data): ") +
                          e.what());
    }
}

std::string VarnelUtil::EncodedFromBase64String(std::string_view str) {
    const Crypto::Bytes bytes = Crypto::Base64Decode(str);
    return TextEncoding::SanitizeUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string VarnelUtil::UnescapedString(std::string_view str) {
    // Kept in a named variable because Trim returns a view into it. Trimming comes after
    // unescaping, so white space that was escaped at either end goes too.
    const std::string unescaped = Device::UnescapeURL(str);
    std::string out;
    for (char c : Trim(unescaped)) {
        if (c != '\n' && c != '\r') out += c;
    }
    return out;
}

std::string VarnelUtil::EscapeURL(std::string_view url) {
    if (url.empty()) return {};
    const std::string escaped = Device::EscapeURL(url);
    std::string out;
    out.reserve(escaped.size());
    for (char c : escaped) {
        if (c == '+') out += "%20";
        else out += c;
    }
    return out;
}

int VarnelUtil::ToAppVersion(std::string_view versionText) {
    // Summed in long long because one part near the int limit times 1000000 does not fit an int;
    // the range is checked once, after the loop. "2147.483.647" gives exactly 2147483647 and
    // passes, while "2148" gives 2148000000 and throws.
    static constexpr long long WEIGHTS[] = {1000000, 1000, 1};
    long long total = 0;
    std::size_t start = 0;
    for (int part = 0; part < 3; ++part) {
        const std::size_t dot = versionText.find('.', start);
        const std::string_view text = versionText.substr(start, dot == std::string_view::npos ? dot : dot - start);
        std::string_view digits = Trim(text);
        // A leading "+" is allowed, as for any integer, but not "+-".
        if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') digits.remove_prefix(1);
        int value = 0;
        if (NumberText::Parse(digits, value) != NumberText::Status::Ok) {
            throw std::invalid_argument("version \"" + std::string(versionText) + "\": number " +
                                        std::to_string(part + 1) + " (\"" + std::string(text) +
                                        "\") is not an integer");
        }
        total += value * WEIGHTS[part];
        // Without a further dot the remaining parts add nothing: "1.2" stops here at 1002000.
        // Otherwise start is at most the text's length, which substr accepts.
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (total < INT_MIN || total > INT_MAX) {
        throw std::out_of_range("version \"" + std::string(versionText) + "\" is too large");
    }
    return static_cast<int>(total);
}

int VarnelUtil::GetAppVersion() { return ToAppVersion(Device::AppVersion()); }

}  // namespace marimo
