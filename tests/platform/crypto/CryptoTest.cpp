/*
 * Checks the Crypto functions against published vectors, round trips and exact error texts. Small
 * helpers turn text or hex into Bytes, and binary results are mostly compared as hex so that a
 * mismatch prints readably. Failing calls run inside CryptoErrorOf, which hands back the message
 * of the CryptoError, so the wording of those errors is part of the contract tested here.
 */
#include "platform/crypto/Crypto.h"

#include <gtest/gtest.h>

#include "support/ThrownMessage.h"

#include <functional>
#include <set>
#include <string>

namespace marimo {
namespace {

Crypto::Bytes BytesOf(std::string_view text) { return Crypto::Bytes(text.begin(), text.end()); }

// Expects an even number of hex digits: the loop takes two at a time, so "01ab" gives 0x01 and
// 0xab, and a last single digit is left out.
Crypto::Bytes FromHex(std::string_view hex) {
    Crypto::Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

std::string ToHex(const Crypto::Bytes& bytes) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    // High half first: 0x5a gives '5', then 'a'. The inner += returns the string, so the second
    // append chains onto it.
    for (uint8_t b : bytes) (out += HEX[b >> 4]) += HEX[b & 15];
    return out;
}

std::string CryptoErrorOf(const std::function<void()>& action) {
    return testing::ThrownMessage<CryptoError>(action, "(no CryptoError)");
}

// RFC 4648, section 10.
TEST(CryptoTest, Base64MatchesTheStandardVectorsBothWays) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Crypto::Base64Encode(BytesOf(plain)), encoded);
        EXPECT_EQ(Crypto::Base64Decode(encoded), BytesOf(plain)) << encoded;
    }
    // These 256 values include zero and the bytes above 127, which the text vectors lack. As 256
    // is not a multiple of three, the round trip also passes through padding.
    const Crypto::Bytes all = [] {
        Crypto::Bytes b;
        for (int i = 0; i < 256; ++i) b.push_back(static_cast<uint8_t>(i));
        return b;
    }();
    EXPECT_EQ(Crypto::Base64Decode(Crypto::Base64Encode(all)), all);
    EXPECT_EQ(Crypto::Base64Decode("Zm9v\r\nYmFy "), BytesOf("foobar"));  // line breaks are skipped
}

TEST(CryptoTest, Base64RefusesWhatIsNotBase64) {
    // Positions count from 0. "Zm9v=" fails because 5 characters do not divide by four, while
    // "Z===" has four but more padding than the two a group can carry. A byte that is not
    // printable ASCII is named by its hex value.
    const std::pair<const char*, const char*> cases[] = {
        {"Zm9v!", "not Base64: invalid character '!' at position 4"},
        {"Zg=a", "not Base64: data after the '=' padding at position 3"},
        {"Zm9", "not Base64: 3 characters with 0 of padding do not make whole groups of four"},
        {"Z===", "not Base64: 4 characters with 3 of padding do not make whole groups of four"},
        {"Zm9v=", "not Base64: 5 characters with 1 of padding do not make whole groups of four"},
        {"Zm\xff=", "not Base64: invalid character 0xFF at position 2"},
    };
    for (const auto& [text, message] : cases) EXPECT_EQ(CryptoErrorOf([&] { Crypto::Base64Decode(text); }), message);
}

// RFC 6070.
TEST(CryptoTest, Pbkdf2HmacSha1MatchesTheStandardVectors) {
    // The last row asks for 25 bytes, more than the 20 that one SHA-1 output holds, so it covers
    // joining a second block and cutting it short.
    struct Case {
        const char* password;
        const char* salt;
        int iterations;
        std::size_t length;
        const char* key;
    } cases[] = {
        {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToHex(Crypto::Pbkdf2HmacSha1(BytesOf(c.password), BytesOf(c.salt), c.iterations, c.length)), c.key);
    }
    EXPECT_EQ(Crypto::Pbkdf2HmacSha1({}, BytesOf("salt"), 1, 24).size(), 24u);  // an empty password is legal
    EXPECT_EQ(CryptoErrorOf([] { Crypto::Pbkdf2HmacSha1(BytesOf("p"), BytesOf("s"), 0, 24); }),
              "PBKDF2: iterations must be above 0, got 0");
}

// With three equal keys Triple DES is single DES, so the FIPS 81 example applies.
TEST(CryptoTest, TripleDesEcbMatchesTheKnownVectorAndPadsToWholeBlocks) {
    const Crypto::Bytes key = FromHex("0123456789abcdef0123456789abcdef0123456789abcdef");
    // The trailing space counts: it makes the text 24 bytes, exactly three blocks.
    const Crypto::Bytes cipher = Crypto::TripleDesEcbEncrypt(key, BytesOf("Now is the time for all "));
    ASSERT_EQ(cipher.size(), 32u);  // a whole block of padding after 24 bytes
    EXPECT_EQ(ToHex(Crypto::Bytes(cipher.begin(), cipher.begin() + 24)),
              "3fa40e8a984d48156a271787ab8883f9893d51ec4b563b53");
    EXPECT_EQ(Crypto::TripleDesEcbDecrypt(key, cipher), BytesOf("Now is the time for all "));

    // Padding adds 1 to 8 bytes, so 7 bytes give (7 / 8 + 1) * 8 = 8, but 8 bytes give 16. The
    // sizes 7, 8 and 9 sit around that edge, and 0 still yields one block.
    for (std::size_t n : {0u, 1u, 7u, 8u, 9u, 100u}) {
        const Crypto::Bytes data(n, 0x5a);
        const Crypto::Bytes sealed = Crypto::TripleDesEcbEncrypt(key, data);
        EXPECT_EQ(sealed.size(), (n / 8 + 1) * 8);
        EXPECT_EQ(Crypto::TripleDesEcbDecrypt(key, sealed), data);
    }
}

TEST(CryptoTest, TripleDesReportsWrongKeysAndDamagedData) {
    const Crypto::Bytes key = FromHex("00112233445566778899aabbccddeeff0011223344556677");
    const Crypto::Bytes other = FromHex("8899aabbccddeeff0011223344556677ffeeddccbbaa9988");
    // The text is 8 bytes, so with its padding block the cipher is 16; cutting one byte off gives
    // the 15 in the message below.
    const Crypto::Bytes cipher = Crypto::TripleDesEcbEncrypt(key, BytesOf("settings"));
    // A wrong key is noticed through the padding it leaves after decryption. A random key leaves
    // valid padding about once in 256 tries, so both keys are fixed to keep the result the same on
    // each run.
    EXPECT_EQ(CryptoErrorOf([&] { Crypto::TripleDesEcbDecrypt(other, cipher); }),
              "Triple DES decryption failed: bad padding (wrong key or damaged data)");
    EXPECT_EQ(CryptoErrorOf([&] { Crypto::TripleDesEcbDecrypt(key, Crypto::Bytes(cipher.begin(), cipher.end() - 1)); }),
              "Triple DES decryption failed: the data is 15 bytes, not whole 8-byte blocks (damaged data)");
    EXPECT_EQ(CryptoErrorOf([&] { Crypto::TripleDesEcbEncrypt(Crypto::Bytes(16, 1), cipher); }),
              "Triple DES encryption: the key must be 24 bytes, got 16");
}

TEST(CryptoTest, SecureRandomBytesHaveTheSizeAskedAndDoNotRepeat) {
    EXPECT_TRUE(Crypto::SecureRandomBytes(0).empty());
    std::set<Crypto::Bytes> seen;
    for (int i = 0; i < 50; ++i) {
        const Crypto::Bytes bytes = Crypto::SecureRandomBytes(16);
        ASSERT_EQ(bytes.size(), 16u);
        // insert reports false for a duplicate. With 128 random bits a repeat within 50 draws is
        // practically impossible, so a failure here points at the generator.
        EXPECT_TRUE(seen.insert(bytes).second);
    }
}

TEST(CryptoTest, CleanseEmptiesTheBytes) {
    Crypto::Bytes key(24, 7);
    Crypto::Cleanse(key);
    EXPECT_TRUE(key.empty());
}

}  // namespace
}  // namespace marimo
