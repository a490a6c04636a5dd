#pragma once
// A gzip stream that unpacks to many times its size, for the HTTP client's test and benchmark.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace marimo {

// A gzip stream of `count` zero bytes about 1/1000 of that size: one literal zero, then
// copies of 258 bytes from one back, in one block of deflate's fixed codes.
inline std::string GzipOfZeros(size_t count) {
    std::string out = {'\x1f', '\x8b', 8, 0, 0, 0, 0, 0, 0, 3};
    uint32_t bits = 0;
    int used = 0;
    auto put = [&](uint32_t value, int n) {  // low bit first
        bits |= value << used;
        used += n;
        while (used >= 8) {
            out += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            used -= 8;
        }
    };
    auto code = [&](uint32_t value, int n) {  // Huffman codes go high bit first
        for (int i = n - 1; i >= 0; --i) put((value >> i) & 1, 1);
    };
    put(1, 1);  // the last block
    put(1, 2);  // fixed codes
    size_t left = count;
    if (left > 0) {
        code(0x30, 8);  // literal 0
        --left;
    }
    while (left >= 258) {
        code(0xC5, 8);  // length 258
        code(0, 5);     // distance 1
        left -= 258;
    }
    for (; left > 0; --left) code(0x30, 8);
    code(0, 7);  // end of block
    if (used > 0) put(0, 8 - used);
    uint32_t crc = 0xFFFFFFFFu;
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    for (size_t i = 0; i < count; ++i) crc = table[crc & 0xFF] ^ (crc >> 8);
    crc ^= 0xFFFFFFFFu;
    for (uint32_t v : {crc, static_cast<uint32_t>(count)})
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

}  // namespace marimo
