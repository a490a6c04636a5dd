// hud.json, read as the game reads it.
#include "FuzzSupport.h"
#include "content/PlayHud.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadData(data, size, "hud.json", [](const DataFile& file) {
        PlayHudData::Read(file.Root().Child("hud"));
    });
    return 0;
}
