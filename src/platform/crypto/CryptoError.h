#pragma once
// Raised when a cryptographic step fails: a wrong key or damaged data on decryption, text that
// is not Base64, or the crypto library refusing an operation.

#include <stdexcept>
#include <string>

namespace marimo {

class CryptoError : public std::runtime_error {
public:
    explicit CryptoError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace marimo
