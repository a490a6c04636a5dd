/*
 * Checks the toolkit's mixed helpers: projection onto a segment, locale codes, password-protected
 * strings, URL escaping and version numbers. The encryption tests work from two sides, by round
 * trip and against a sealed string built here from the Crypto primitives, so that both the result
 * and the stored layout are fixed. Most other tests are tables of input and expected output, with
 * the edge cases as rows.
 */
#include "toolkit/VarnelUtil.h"

#include <gtest/gtest.h>

#include "support/ThrownMessage.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/crypto/Crypto.h"
#include "toolkit/TextEncoding.h"

namespace marimo {
namespace {

std::string CryptoErrorOf(const std::function<void()>& action) {
    return testing::ThrownMessage<CryptoError>(action, "(no CryptoError)");
}

// The protected form built step by step with a fixed salt, as another program would make it.
std::string SealWithSalt(std::string_view text, std::string_view password, const Crypto::Bytes& salt) {
    // The password goes in as its raw UTF-8 bytes, while the text below is turned into UTF-16
    // first. The 1000 rounds and the 24-byte key, three DES keys of 8 bytes, must match what
    // DecryptString uses, or it derives another key.
    const Crypto::Bytes key =
        Crypto::Pbkdf2HmacSha1(Crypto::Bytes(password.begin(), password.end()), salt, 1000, 24);
    // The salt stands unencrypted in front, since the reader needs it to derive the key before it
    // can decrypt anything.
    Crypto::Bytes out = salt;
    const Crypto::Bytes cipher = Crypto::TripleDesEcbEncrypt(key, TextEncoding::Utf8ToUtf16Le(text));
    out.insert(out.end(), cipher.begin(), cipher.end());
    return Crypto::Base64Encode(out);
}

// Eight bytes, the length DecryptString splits off. Being fixed, it makes the sealed strings the
// same on each run.
const Crypto::Bytes SALT = {1, 2, 3, 4, 5, 6, 7, 8};

TEST(VarnelUtilTest, Vec3InverseLerpIsTheProjectedFraction) {
    // The result is the dot product of value - a and b - a, divided by the squared length of b -
    // a. In the last row that is (6, 1.5, -5) on (0, 2, 0), so 3 / 4 = 0.75. Distance sideways
    // from the line has no effect, and nothing is clamped to 0..1.
    struct Case {
        glm::vec3 a, b, value;
        float expected;
    } cases[] = {
        {{0, 0, 0}, {2, 0, 0}, {1, 5, 0}, 0.5f},
        {{0, 0, 0}, {2, 0, 0}, {0, 0, 0}, 0.0f},
        {{0, 0, 0}, {2, 0, 0}, {2, -3, 1}, 1.0f},
        {{0, 0, 0}, {2, 0, 0}, {5, 0, 0}, 2.5f},  // beyond b: above 1
        {{0, 0, 0}, {2, 0, 0}, {-1, 0, 0}, -0.5f},
        {{1, 1, 1}, {1, 3, 1}, {7, 2.5f, -4}, 0.75f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(VarnelUtil::Vec3InverseLerp(c.a, c.b, c.value), c.expected);
}

TEST(VarnelUtilTest, LocaleCodesFollowTheLanguageTable) {
    // The match is on the whole name: "Chinese" is in the table, but "Chinese Simplified" is not
    // and falls back to English. Some codes differ from today's ISO ones, such as "by" for
    // Belarusian and "iw" for Hebrew, so the table can't be swapped for a standard list.
    const std::pair<const char*, const char*> cases[] = {
        {"Afrikaans", "af"}, {"Belarusian", "by"}, {"Chinese", "zh"},   {"English", "en"},
        {"Hebrew", "iw"},    {"Indonesian", "in"}, {"Japanese", "ja"},  {"Norwegian", "no"},
        {"Serbo-Croatian", "sh"}, {"Vietnamese", "vi"}, {"Faroese", "fo"}, {"Ukrainian", "uk"},
        // Not in the table: English.
        {"Hungarian", "en"}, {"Chinese Simplified", "en"}, {"Chinese Traditional", "en"}, {"Hindi", "en"},
        {"Unknown", "en"},   {"", "en"},
    };
    for (const auto& [language, code] : cases) EXPECT_EQ(VarnelUtil::LocaleOf(language), code) << language;
}

TEST(VarnelUtilTest, GetLocaleReadsTheSystemLanguage) {
    // These are cleared so that LC_ALL alone decides, and so that the last check runs with no
    // locale set. The environment belongs to the whole process, and the old values are not put
    // back.
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
    // The codes go through the language table, so "be" comes out as "by". "zh" alone is found
    // there, but "zh_TW" is not and gives English.
    const std::pair<const char*, const char*> cases[] = {
        {"ja_JP.UTF-8", "ja"}, {"be_BY", "by"}, {"he_IL", "iw"},   {"zh_TW", "en"},
        {"zh", "zh"},          {"hu_HU", "en"}, {"C", "en"},
    };
    for (const auto& [locale, code] : cases) {
        setenv("LC_ALL", locale, 1);
        EXPECT_EQ(VarnelUtil::GetLocale(), code) << locale;
    }
    unsetenv("LC_ALL");
    EXPECT_EQ(VarnelUtil::GetLocale(), "en");
}

TEST(VarnelUtilTest, EncryptThenDecryptGivesTheTextBack) {
    // The empty text matters: its cipher still has to contain a padding block, because a sealed
    // form of just 8 bytes would decrypt to nullopt and not to "".
    for (const char* text : {"", "a", "highscore=1200", "\xe3\x83\x9e\xe3\x83\xaa\xe3\x83\xa2", "\xf0\x9f\x8c\xb1 x"}) {
        for (const char* password : {"", "pw", "\xc3\xa9t\xc3\xa9"}) {
            const std::string sealed = VarnelUtil::EncryptString(text, password);
            EXPECT_EQ(VarnelUtil::DecryptString(sealed, password), std::optional<std::string>(text)) << text;
        }
    }
}

TEST(VarnelUtilTest, EveryEncryptionDrawsAFreshSalt) {
    const std::string a = VarnelUtil::EncryptString("same text", "pw");
    const std::string b = VarnelUtil::EncryptString("same text", "pw");
    EXPECT_NE(a, b);
    const Crypto::Bytes saltA = Crypto::Base64Decode(a), saltB = Crypto::Base64Decode(b);
    // Compares just the first 8 bytes, the salt. The strings as a whole could also differ for
    // another reason.
    EXPECT_FALSE(std::equal(saltA.begin(), saltA.begin() + 8, saltB.begin()));
    EXPECT_EQ(VarnelUtil::DecryptString(a, "pw"), VarnelUtil::DecryptString(b, "pw"));
}

TEST(VarnelUtilTest, TheProtectedFormIsSaltThenCipherInBase64) {
    // Sealed without EncryptString, so a change made to both EncryptString and DecryptString alike
    // would still be caught here, though the round trip would pass.
    const std::string sealed = SealWithSalt("hello", "pw", SALT);
    EXPECT_EQ(VarnelUtil::DecryptString(sealed, "pw"), "hello");
    const Crypto::Bytes bytes = Crypto::Base64Decode(VarnelUtil::EncryptString("hello", "pw"));
    // 8 bytes of salt, then "hello" as UTF-16 (10 bytes) padded to two blocks.
    EXPECT_EQ(bytes.size(), 8u + 16u);
}

TEST(VarnelUtilTest, DecryptOfEightBytesOrFewerGivesNone) {
    // At 8 bytes there is a salt but no cipher behind it, so 8 is the largest size that gives
    // nullopt.
    for (std::size_t n : {0u, 1u, 8u}) {
        EXPECT_EQ(VarnelUtil::DecryptString(Crypto::Base64Encode(Crypto::Bytes(n, 0x41)), "pw"), std::nullopt) << n;
    }
}

TEST(VarnelUtilTest, AWrongPasswordOrDamagedTextIsAClearError) {
    // A wrong key shows up only through the padding, and now and then a wrong key yields padding
    // that looks valid. The fixed salt keeps this case from varying between runs.
    const std::string sealed = SealWithSalt("the text", "right", SALT);
    EXPECT_EQ(CryptoErrorOf([&] { VarnelUtil::DecryptString(sealed, "wrong"); }),
              "Triple DES decryption failed: bad padding (wrong key or damaged data)");

    Crypto::Bytes bytes = Crypto::Base64Decode(sealed);
    // "the text" is 16 bytes in UTF-16 and padding adds a full block, making 24. With one byte
    // gone the message says 23, as it counts the cipher without the salt.
    bytes.pop_back();
    EXPECT_EQ(CryptoErrorOf([&] { VarnelUtil::DecryptString(Crypto::Base64Encode(bytes), "right"); }),
              "Triple DES decryption failed: the data is 23 bytes, not whole 8-byte blocks (damaged data)");
    // Positions count from 0, so the '*' after "not" is at 3.
    EXPECT_EQ(CryptoErrorOf([] { VarnelUtil::DecryptString("not*base64", "right"); }),
              "not Base64: invalid character '*' at position 3");
    EXPECT_THROW(VarnelUtil::EncryptString("bad \xff utf-8", "pw"), std::invalid_argument);
}

TEST(VarnelUtilTest, EncodedFromBase64StringReadsUtf8) {
    EXPECT_EQ(VarnelUtil::EncodedFromBase64String("w6l0w6k="), "\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(VarnelUtil::EncodedFromBase64String(""), "");
    EXPECT_EQ(VarnelUtil::EncodedFromBase64String("/w=="), "\xef\xbf\xbd");  // a lone 0xFF byte
    EXPECT_THROW(VarnelUtil::EncodedFromBase64String("abc"), CryptoError);
}

TEST(VarnelUtilTest, UnescapedStringUndoesEscapingTrimsAndDropsLineBreaks) {
    // Trimming comes after decoding, since the escaped tab and space at the ends of "%09 tabbed
    // %20" go too. Line breaks are dropped whether raw or escaped, with no space put in their
    // place.
    const std::pair<const char*, const char*> cases[] = {
        {"a%20b", "a b"},
        {"a+b", "a b"},
        {"  %E3%83%9E  ", "\xe3\x83\x9e"},
        {"one\r\ntwo%0Athree", "onetwothree"},
        {"%09 tabbed %20", "tabbed"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(VarnelUtil::UnescapedString(text), expected) << text;
}

TEST(VarnelUtilTest, EscapeURLWritesSpacesAsPercent20) {
    // A literal plus has to become %2B, because UnescapedString reads a bare plus as a space.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"a b", "a%20b"},
        {"  ", "%20%20"},
        {"a+b", "a%2Bb"},
        {"name=Marimo Squad&v=1", "name%3DMarimo%20Squad%26v%3D1"},
        {"safe-_.~", "safe-_.~"},
    };
    for (const auto& [url, expected] : cases) EXPECT_EQ(VarnelUtil::EscapeURL(url), expected) << url;
}

TEST(VarnelUtilTest, ToAppVersionWeighsTheFirstThreeParts) {
    // The value is first x 1000000 + second x 1000 + third, with absent parts as 0, so "2.10"
    // gives 2010000. A fourth part is not even parsed, which is why "1.2.3.x" passes. The last row
    // lands exactly on the largest 32-bit int.
    const std::pair<const char*, int> cases[] = {
        {"1.2.3", 1002003}, {"2.10", 2010000}, {"1.2.3.4", 1002003}, {"1.2.3.x", 1002003}, {"7", 7000000},
        {"0.1.0", 1000},    {"0.0.999", 999},  {" 1 . 2 ", 1002000}, {"+1.0.0", 1000000}, {"2147.483.647", 2147483647},
    };
    for (const auto& [text, version] : cases) EXPECT_EQ(VarnelUtil::ToAppVersion(text), version) << text;
}

TEST(VarnelUtilTest, ToAppVersionRefusesNumbersThatAreNotIntegers) {
    // A trailing dot makes an empty third part, so "1.2." is refused although "1.2" would be fine.
    // A part too large for an int gets the same message as one that isn't a number.
    const std::pair<const char*, const char*> cases[] = {
        {"1.x.3", "version \"1.x.3\": number 2 (\"x\") is not an integer"},
        {"", "version \"\": number 1 (\"\") is not an integer"},
        {"1..3", "version \"1..3\": number 2 (\"\") is not an integer"},
        {"1.2.3-beta", "version \"1.2.3-beta\": number 3 (\"3-beta\") is not an integer"},
        {"1.2.", "version \"1.2.\": number 3 (\"\") is not an integer"},
        {"99999999999", "version \"99999999999\": number 1 (\"99999999999\") is not an integer"},
    };
    for (const auto& [text, message] : cases) {
        try {
            VarnelUtil::ToAppVersion(text);
            ADD_FAILURE() << text << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    // Here the part itself fits an int, but 3000 x 1000000 does not, hence the different exception
    // type.
    EXPECT_THROW(VarnelUtil::ToAppVersion("3000.0.0"), std::out_of_range);
}

TEST(VarnelUtilTest, GetAppVersionIsTheBuildVersion) {
    EXPECT_EQ(VarnelUtil::GetAppVersion(), VarnelUtil::ToAppVersion(MARIMO_VERSION));
}

}  // namespace
}  // namespace marimo
