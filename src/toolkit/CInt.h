#pragma once
// An int that is never held in plain form in memory, so a memory search for a known number
// (the gold count, the score) does not find it. Behaves as a value: copies, compares and
// converts like an int. Not for speed-critical loops: every read unscrambles.

#include <cstdint>
#include <locale>
#include <string>
#include <string_view>

namespace marimo {

class CInt {
public:
    CInt() : CInt(0) {}
    CInt(int value) { SetValue(value); }  // NOLINT: implicit by design, like an int

    int Value() const;
    // Stores the value under a fresh salt.
    void SetValue(int value);
    operator int() const { return Value(); }  // NOLINT: implicit by design
    CInt& operator=(int value) {
        SetValue(value);
        return *this;
    }

    CInt& operator++();
    CInt operator++(int);
    CInt& operator--();
    CInt operator--(int);

    // The plain value in decimal.
    std::string ToString() const;
    // printf-style, one int conversion ("%05d", "%x"); see NumberFormat for what is accepted.
    std::string ToString(std::string_view format) const;
    // The same, with the decimal mark of `formatProvider`.
    std::string ToString(std::string_view format, const std::locale& formatProvider) const;

    bool Equals(const CInt& other) const { return Value() == other.Value(); }
    friend bool operator==(const CInt& a, const CInt& b) { return a.Equals(b); }
    friend bool operator==(const CInt& a, int b) { return a.Value() == b; }

private:
    uint32_t stored_ = 0;
    uint32_t salt_ = 0;
};

}  // namespace marimo
