/*
 * Packs and unpacks whole buffers in memory through zlib, with small stream owners that release
 * zlib's state on every exit, exceptions included. Packing sizes its output for the worst case and
 * trims it. Unpacking fills exactly the expected length, then checks that the stream ends there
 * and that no input is left over.
 */
#include "platform/storage/Deflate.h"

#include <zlib.h>

#include <climits>

namespace marimo {

namespace {

// The 15 is a window of 2^15 = 32768 bytes; both directions use it, so unpacking can reach as far
// back as packing did.
constexpr int RAW = -15;  // negative window bits: no wrapper

struct DeflateStream {
    // Zeroed, so zlib uses its own allocator; `open` is set only once the init call has succeeded.
    z_stream z{};
    bool open = false;
    ~DeflateStream() {
        if (open) deflateEnd(&z);
    }
};
struct InflateStream {
    z_stream z{};
    bool open = false;
    ~InflateStream() {
        if (open) inflateEnd(&z);
    }
};

}  // namespace

std::string Deflate::Pack(std::string_view bytes) {
    DeflateStream s;
    if (deflateInit2(&s.z, Z_BEST_COMPRESSION, Z_DEFLATED, RAW, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("cannot start packing: out of memory");
    s.open = true;
    std::string out(deflateBound(&s.z, static_cast<uLong>(bytes.size())), '\0');
    // zlib counts both buffers in uInt, so the casts below would cut a longer length short.
    if (bytes.size() > UINT_MAX || out.size() > UINT_MAX) throw std::length_error("too many bytes to pack at once");
    s.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    s.z.avail_in = static_cast<uInt>(bytes.size());
    s.z.next_out = reinterpret_cast<Bytef*>(out.data());
    s.z.avail_out = static_cast<uInt>(out.size());
    // deflateBound leaves room for everything, so one call finishes.
    if (deflate(&s.z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("packing did not finish");
    // The bound is usually larger than the result; total_out is what was really written.
    out.resize(s.z.total_out);
    return out;
}

std::string Deflate::Unpack(std::string_view packed, size_t size) {
    if (packed.size() > UINT_MAX || size > UINT_MAX) throw DeflateError("packed stream too long", 0);
    InflateStream s;
    if (inflateInit2(&s.z, RAW) != Z_OK) throw std::runtime_error("cannot start unpacking: out of memory");
    s.open = true;
    std::string out(size, '\0');
    s.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    s.z.avail_in = static_cast<uInt>(packed.size());
    s.z.next_out = reinterpret_cast<Bytef*>(out.data());
    s.z.avail_out = static_cast<uInt>(size);
    int rc = inflate(&s.z, Z_FINISH);
    if (rc == Z_BUF_ERROR && s.z.avail_out == 0) {
        // The expected bytes are out; the stream may still have its end to give, but not one
        // byte more.
        unsigned char spare = 0;
        // With size 3, a stream of 5 bytes puts its fourth here and is refused; one of exactly 3
        // leaves the spare unused and reaches its end.
        s.z.next_out = &spare;
        s.z.avail_out = 1;
        rc = inflate(&s.z, Z_FINISH);
        if (s.z.avail_out == 0) throw DeflateError("unpacks to more than the " + std::to_string(size) + " bytes it should", s.z.total_in);
    }
    if (rc == Z_DATA_ERROR) throw DeflateError(std::string("damaged packed stream (") + (s.z.msg ? s.z.msg : "bad data") + ")", s.z.total_in);
    if (rc == Z_MEM_ERROR) throw std::runtime_error("cannot unpack: out of memory");
    if (rc != Z_STREAM_END) {
        if (s.z.avail_in == 0) throw DeflateError("packed stream ends early", s.z.total_in);
        throw DeflateError("damaged packed stream", s.z.total_in);
    }
    // A stream that ends properly after 3 of 5 bytes would otherwise return with two zero bytes as
    // padding.
    if (s.z.total_out != size)
        throw DeflateError("unpacks to " + std::to_string(s.z.total_out) + " bytes, not the " + std::to_string(size) + " it should", s.z.total_in);
    if (s.z.avail_in != 0) throw DeflateError("bytes after the packed stream", s.z.total_in);
    return out;
}

}  // namespace marimo
