#pragma once
// Thin wrappers over the crypto library for the few primitives the game uses. Failures raise
// CryptoError. Every call is thread-safe. Keys and passwords are never logged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/CryptoError.h"

namespace marimo {

class Crypto {
public:
    using Bytes = std::vector<uint8_t>;

    // n bytes from the operating system's cryptographically secure source.
    static Bytes SecureRandomBytes(std::size_t n);

    // PBKDF2 (RFC 2898) with HMAC-SHA1; iterations and keyLength must be above 0.
    static Bytes Pbkdf2HmacSha1(const Bytes& password, const Bytes& salt, int iterations, std::size_t keyLength);

    // Overwrites the bytes in a way the compiler cannot skip, then empties them: for keys that
    // are done with.
    static void Cleanse(Bytes& bytes);

    // Triple DES (three keys, 24 bytes) in ECB mode with PKCS #7 padding. Decrypt raises
    // CryptoError when the padding does not check out: a wrong key or damaged data.
    static Bytes TripleDesEcbEncrypt(const Bytes& key24, const Bytes& data);
    static Bytes TripleDesEcbDecrypt(const Bytes& key24, const Bytes& data);

    // Standard Base64 with padding. Decode skips white space and raises CryptoError on any
    // other character outside the alphabet, misplaced padding or a length that does not fit.
    static std::string Base64Encode(const Bytes& bytes);
    static Bytes Base64Decode(std::string_view text);
};

}  // namespace marimo
