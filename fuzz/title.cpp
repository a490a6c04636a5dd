// title.json, read as the game reads it.
#include "FuzzSupport.h"
#include "content/TitleScene.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadData(data, size, "title.json", [](const DataFile& file) {
        TitleSceneData::Read(file.Root().Child("title"));
    });
    return 0;
}
