// end_screens.json, read as the game reads it.
#include "FuzzSupport.h"
#include "content/EndScreens.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadData(data, size, "end_screens.json", [](const DataFile& file) {
        EndScreensData::Read(file.Root().Child("endScreens"));
    });
    return 0;
}
