#pragma once
// Bytes packed as a raw deflate stream (no zlib or gzip wrapper: the files that hold one carry
// their own checksum and the unpacked length), and unpacked back.
//
// Unpacking writes no more than the length the caller expects, so a small stream that claims to
// unpack to gigabytes (a "bomb") costs at most that length: the caller bounds it by what its file
// says and by a cap of its own.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace marimo {

// A stream that does not unpack to what was expected; `offset` is the packed byte where that
// showed (the stream's length when it ended too early).
struct DeflateError : std::runtime_error {
    DeflateError(const std::string& what, size_t offset) : std::runtime_error(what), offset(offset) {}
    size_t offset;
};

class Deflate {
public:
    // At the best compression; the same bytes always pack the same way with one zlib build.
    static std::string Pack(std::string_view bytes);
    // Exactly `size` bytes from a stream that must end at the end of `packed`: fewer or more
    // bytes, a damaged stream or bytes after its end throw DeflateError.
    static std::string Unpack(std::string_view packed, size_t size);
};

}  // namespace marimo
