// tutorial.json, read as the game reads it.
#include "FuzzSupport.h"
#include "content/TutorialScreen.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadData(data, size, "tutorial.json", [](const DataFile& file) {
        TutorialData::Read(file.Root().Child("tutorial"));
    });
    return 0;
}
