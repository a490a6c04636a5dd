/*
 * Wraps OpenSSL for random bytes, key derivation, Triple DES and Base64, turning library failures
 * into CryptoError. The encrypt and decrypt calls share one helper, which checks sizes, runs the
 * cipher and trims the output to the bytes really written. The cipher is looked up once under a
 * once-flag and then shared by all threads; the rest of the state lives in local variables. Base64
 * text is fully checked here before the library sees it, so error messages can name the character
 * and its position.
 */
#include "platform/crypto/Crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>
#include <mutex>

namespace marimo {
namespace {

// Takes the oldest entry of OpenSSL's per-thread error queue, usually the root cause, and empties
// the rest. Without the clearing, a later failure on this thread could report a reason left over
// from this one. Call it right after the failing call, on the same thread.
std::string OpenSslReason() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return "no detail from the crypto library";
    char text[256];
    ERR_error_string_n(code, text, sizeof(text));
    return text;
}

// Triple DES lives in the default provider of current OpenSSL; some builds move it to the
// legacy one, which is then loaded once.
const EVP_CIPHER* TripleDesEcb() {
    // The result of the first call is final, success or not: the lambda returns normally even when
    // both fetches fail, so later calls do not try again and throw each time. The fetched cipher
    // is kept for the whole run and callers must not free it.
    static std::once_flag once;
    static EVP_CIPHER* cipher = nullptr;
    std::call_once(once, [] {
        cipher = EVP_CIPHER_fetch(nullptr, "DES-EDE3-ECB", nullptr);
        if (cipher == nullptr) {
            // The failed first fetch leaves entries in the error queue; they must go, or they
            // would be reported instead of the second fetch's reason.
            ERR_clear_error();
            // The providers stay loaded for the life of the program.
            OSSL_PROVIDER_load(nullptr, "legacy");
            // Loading any provider explicitly stops OpenSSL from loading the default one by
            // itself, so it has to be named here too. Without this line the other algorithms, such
            // as SHA-1 for PBKDF2, could go missing after the legacy load.
            OSSL_PROVIDER_load(nullptr, "default");
            cipher = EVP_CIPHER_fetch(nullptr, "DES-EDE3-ECB", nullptr);
        }
    });
    if (cipher == nullptr) throw CryptoError("Triple DES is not available: " + OpenSslReason());
    return cipher;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Runs the whole message through one context: init, one update, then the final step that adds or
// checks the padding. The context is freed on every path, including the throws. ECB takes no
// initialisation vector, hence the null.
Crypto::Bytes TripleDes(const Crypto::Bytes& key24, const Crypto::Bytes& data, bool encrypt) {
    const char* what = encrypt ? "Triple DES encryption" : "Triple DES decryption";
    if (key24.size() != 24) {
        throw CryptoError(std::string(what) + ": the key must be 24 bytes, got " + std::to_string(key24.size()));
    }
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), TripleDesEcb(), nullptr, key24.data(), nullptr, encrypt ? 1 : 0) != 1) {
        throw CryptoError(std::string(what) + " could not start: " + OpenSslReason());
    }
    // Encrypted data always comes in whole blocks, so a length such as 20 is refused before any
    // work, with a clearer message than the padding check would give.
    if (!encrypt && data.size() % 8 != 0) {
        throw CryptoError(std::string(what) + " failed: the data is " + std::to_string(data.size()) +
                          " bytes, not whole 8-byte blocks (damaged data)");
    }
    // Padding adds 1 to 8 bytes when encrypting: 5 bytes become 8, and 16 become 24, since a full
    // last block still gets a block of padding. Eight spare bytes therefore cover the largest
    // result.
    Crypto::Bytes out(data.size() + 8);
    int written = 0;
    int tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, data.data(), static_cast<int>(data.size())) != 1) {
        throw CryptoError(std::string(what) + " failed: " + OpenSslReason());
    }
    // The final step writes behind what the update wrote, so its output must start at `written`.
    // When decrypting, this is where the padding is checked.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) {
        ERR_clear_error();
        throw CryptoError(std::string(what) + " failed: bad padding (wrong key or damaged data)");
    }
    // Cuts the buffer to the real length; after decryption this also drops the padding bytes.
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

// Gives a character's 6-bit value, or -1 outside the alphabet: 'b' is 1 + 26 = 27. '=' also gives
// -1, so the decoder has to handle padding before it asks.
int Base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// A character for a message: printable ones quoted, others (which may not be text) as hex.
std::string Shown(char c) {
    // Without the unsigned cast, a byte above 0x7F could be negative and index HEX out of range.
    // 0xE9 splits into 14 and 9 and shows as "0xE9".
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) return "'" + std::string(1, c) + "'";
    static constexpr char HEX[] = "0123456789ABCDEF";
    return std::string("0x") + HEX[byte >> 4] + HEX[byte & 0x0F];
}

}  // namespace

// Zero bytes gives an empty vector without asking the library. On failure it throws, so callers
// never receive a partly filled buffer.
Crypto::Bytes Crypto::SecureRandomBytes(std::size_t n) {
    Bytes out(n);
    if (n > 0 && RAND_bytes(out.data(), static_cast<int>(n)) != 1) {
        throw CryptoError("the secure random source failed: " + OpenSslReason());
    }
    return out;
}

Crypto::Bytes Crypto::Pbkdf2HmacSha1(const Bytes& password, const Bytes& salt, int iterations, std::size_t keyLength) {
    if (iterations <= 0) throw CryptoError("PBKDF2: iterations must be above 0, got " + std::to_string(iterations));
    if (keyLength == 0) throw CryptoError("PBKDF2: the key length must be above 0");
    Bytes key(keyLength);
    // An empty password is legal; the library wants a non-null pointer all the same.
    static const char empty = 0;
    const char* pass = password.empty() ? &empty : reinterpret_cast<const char*>(password.data());
    if (PKCS5_PBKDF2_HMAC(pass, static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                          iterations, EVP_sha1(), static_cast<int>(keyLength), key.data()) != 1) {
        throw CryptoError("PBKDF2 failed: " + OpenSslReason());
    }
    return key;
}

void Crypto::Cleanse(Bytes& bytes) {
    // The wipe must come before clear(), which sets the size to zero and would leave nothing to
    // overwrite.
    if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
    bytes.clear();
}

Crypto::Bytes Crypto::TripleDesEcbEncrypt(const Bytes& key24, const Bytes& data) { return TripleDes(key24, data, true); }

Crypto::Bytes Crypto::TripleDesEcbDecrypt(const Bytes& key24, const Bytes& data) { return TripleDes(key24, data, false); }

std::string Crypto::Base64Encode(const Bytes& bytes) {
    if (bytes.empty()) return {};
    // The limit keeps the encoded length within the library's int: at the largest size allowed,
    // four characters for every three bytes still come to just under INT_MAX.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX / 4 * 3)) throw CryptoError("Base64: the data is too large");
    // Rounds up to whole groups of three and adds one place for the terminating zero the library
    // writes. One byte needs (1 + 2) / 3 * 4 + 1 = 5 places; `written` is then 4, and the resize
    // drops the zero.
    std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

// Gathers the digits without white space, counts the '=' signs, checks that both fit together, and
// only then decodes. Positions in messages refer to the original text, white space included.
Crypto::Bytes Crypto::Base64Decode(std::string_view text) {
    std::string digits;
    digits.reserve(text.size());
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        if (Base64Digit(c) < 0) {
            throw CryptoError("not Base64: invalid character " + Shown(c) + " at position " + std::to_string(i));
        }
        if (padding > 0) throw CryptoError("not Base64: data after the '=' padding at position " + std::to_string(i));
        digits += c;
    }
    // "QUI=" has 3 digits and 1 padding, a whole group. "QUI" has a total of 3 and is refused:
    // padding is required, not optional.
    const std::size_t total = digits.size() + padding;
    if (total % 4 != 0 || padding > 2 || (padding > 0 && digits.size() % 4 + padding != 4)) {
        throw CryptoError("not Base64: " + std::to_string(total) + " characters with " + std::to_string(padding) +
                          " of padding do not make whole groups of four");
    }

    if (digits.empty()) return {};
    // The text is checked above, so the library only has to turn whole groups into bytes.
    if (digits.size() > static_cast<std::size_t>(INT_MAX - 4)) throw CryptoError("not Base64: the text is too large");
    digits.append(padding, '=');
    // Each group of four gives three bytes. "QUI=" decodes to 3 bytes, and taking off its one
    // padding leaves the 2 real ones.
    Bytes out(digits.size() / 4 * 3);
    const int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(digits.data()),
                                        static_cast<int>(digits.size()));
    if (written < 0) throw CryptoError("not Base64: " + OpenSslReason());
    // The library counts the bytes that the padding stands for as zeros.
    out.resize(static_cast<std::size_t>(written) - padding);
    return out;
}

}  // namespace marimo
