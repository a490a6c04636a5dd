// economy.json, read as the game reads it.
#include "FuzzSupport.h"
#include "economy/EconomyData.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadData(data, size, "economy.json", [](const DataFile& file) {
        EconomyData::FromData(file.Root(), fuzz::CombatRefs());
    });
    return 0;
}
