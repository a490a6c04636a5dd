#pragma once
// The bits of one trivially copyable value read as another of the same size, as std::bit_cast
// does; not every standard library we build with has that yet.

#include <cstring>
#include <type_traits>

namespace marimo {

template <class To, class From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From), "BitCast needs types of one size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>,
                  "BitCast needs trivially copyable types");
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace marimo
