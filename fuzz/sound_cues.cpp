// sound_cues.json, read as the game reads it.
#include "FuzzSupport.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadData(data, size, "sound_cues.json", [](const DataFile& file) {
        SoundCueLibrary::FromData(file, fuzz::FastAssets());
    });
    return 0;
}
