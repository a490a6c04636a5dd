#pragma once
// An open Ogg Vorbis file, shared by the whole-clip decoder and the streaming one.

#include <vorbis/vorbisfile.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace marimo::internal {

inline std::string VorbisProblem(int code) {
    switch (code) {
        case OV_EREAD: return "the file could not be read";
        case OV_ENOTVORBIS: return "not an Ogg Vorbis file";
        case OV_EVERSION: return "a Vorbis version this game cannot play";
        case OV_EBADHEADER: return "its Vorbis header is damaged";
        case OV_EBADLINK: return "its Ogg stream is damaged";
        case OV_EINVAL: return "its Ogg stream cannot be read";
        case OV_EFAULT: return "the decoder failed";
        default: return "not a playable sound (decoder error " + std::to_string(code) + ")";
    }
}

// "" in `problem` when it opened.
class VorbisFile {
public:
    explicit VorbisFile(const std::string& path) {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            problem = errno == ENOENT ? "no such file" : std::strerror(errno);
            return;
        }
        const int code = ov_open_callbacks(file, &vf, nullptr, 0, OV_CALLBACKS_DEFAULT);
        if (code != 0) {
            std::fclose(file);  // a failed open leaves the file to us
            problem = VorbisProblem(code);
            return;
        }
        open = true;
    }
    ~VorbisFile() {
        if (open) ov_clear(&vf);  // closes the file too
    }
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;

    OggVorbis_File vf{};
    bool open = false;
    std::string problem;
};

}  // namespace marimo::internal
