#pragma once
// The keys that protected values (CInt, CFloat) scramble their bits with: one drawn from the
// secure random source once per run, and a fresh salt per stored value, so the same number
// looks different in every value and in every run. Thread-safe.

#include <cstdint>

namespace marimo {

class ValueScrambler {
public:
    // A new salt; the mask RunKey() ^ salt is never 0, so a stored form never equals the plain
    // bits.
    static uint32_t NextSalt();
    static uint32_t Scramble(uint32_t plain, uint32_t salt) { return plain ^ RunKey() ^ salt; }
    static uint32_t Unscramble(uint32_t stored, uint32_t salt) { return stored ^ RunKey() ^ salt; }

private:
    static uint32_t RunKey();
};

}  // namespace marimo
