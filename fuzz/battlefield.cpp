// battlefield.json, read as the game reads it.
#include "FuzzSupport.h"
#include "content/Battlefield.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadData(data, size, "battlefield.json", [](const DataFile& file) {
        BattlefieldData::Read(file.Root().Child("battlefield"));
    });
    return 0;
}
