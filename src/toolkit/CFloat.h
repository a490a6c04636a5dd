#pragma once
// A float that is never held in plain form in memory (see CInt). Behaves as a value: copies,
// compares and converts like a float.

#include <cstdint>
#include <locale>
#include <string>
#include <string_view>

namespace marimo {

class CFloat {
public:
    CFloat() : CFloat(0.0f) {}
    CFloat(float value) { SetValue(value); }  // NOLINT: implicit by design, like a float

    float Value() const;
    // Stores the value under a fresh salt.
    void SetValue(float value);
    operator float() const { return Value(); }  // NOLINT: implicit by design
    CFloat& operator=(float value) {
        SetValue(value);
        return *this;
    }

    CFloat& operator++();
    CFloat operator++(int);
    CFloat& operator--();
    CFloat operator--(int);

    // The shortest text that reads back as the same float ("0.1", "1e+20").
    std::string ToString() const;
    // printf-style, one floating-point conversion ("%.2f"); see NumberFormat.
    std::string ToString(std::string_view format) const;
    // The same, with the decimal mark of `formatProvider`.
    std::string ToString(std::string_view format, const std::locale& formatProvider) const;

    // Compares plain values, so NaN equals nothing, and 0 equals -0.
    bool Equals(const CFloat& other) const { return Value() == other.Value(); }
    friend bool operator==(const CFloat& a, const CFloat& b) { return a.Equals(b); }
    friend bool operator==(const CFloat& a, float b) { return a.Value() == b; }

private:
    uint32_t stored_ = 0;
    uint32_t salt_ = 0;
};

}  // namespace marimo
