// play.json, read as the game reads it.
#include "FuzzSupport.h"
#include "content/GameContent.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadData(data, size, "play.json", [](const DataFile& file) {
        PlaySceneData::Read(file.Root().Child("play"));
    });
    return 0;
}
