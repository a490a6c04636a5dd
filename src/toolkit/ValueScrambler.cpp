/*
 * Supplies the run's key and a stream of 32-bit salts. Both rest on random bytes drawn once, at
 * first use: one part is the key, the other offsets a shared counter that is mixed into each salt.
 */
#include "toolkit/ValueScrambler.h"

#include <atomic>
#include <cstring>

#include "platform/crypto/Crypto.h"

namespace marimo {
namespace {

struct RunSecrets {
    uint32_t key = 0;
    uint64_t saltSeed = 0;
};

const RunSecrets& Secrets() {
    static const RunSecrets secrets = [] {
        const Crypto::Bytes bytes = Crypto::SecureRandomBytes(sizeof(uint32_t) + sizeof(uint64_t));
        RunSecrets s;
        std::memcpy(&s.key, bytes.data(), sizeof(s.key));
        std::memcpy(&s.saltSeed, bytes.data() + sizeof(s.key), sizeof(s.saltSeed));
        return s;
    }();
    return secrets;
}

// SplitMix64's finaliser: consecutive counters give unrelated salts.
uint64_t Mix(uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

uint32_t ValueScrambler::RunKey() { return Secrets().key; }

uint32_t ValueScrambler::NextSalt() {
    static std::atomic<uint64_t> counter{0};
    for (;;) {
        // Relaxed order is enough, because threads only need different values of n.
        const uint64_t n = counter.fetch_add(1, std::memory_order_relaxed);
        const auto salt = static_cast<uint32_t>(Mix(Secrets().saltSeed + n * 0x9E3779B97F4A7C15ull));
        // A salt equal to the key is dropped and the next count tried.
        if ((salt ^ RunKey()) != 0) return salt;
    }
}

}  // namespace marimo
