// abilities.json, read as the game reads it.
#include "FuzzSupport.h"
#include "upgrades/abilities/AbilityLibrary.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadData(data, size, "abilities.json", [](const DataFile& file) {
        AbilityLibrary::FromData(file, fuzz::UpgradeRefs());
    });
    return 0;
}
