// blessings.json, read as the game reads it.
#include "FuzzSupport.h"
#include "upgrades/blessings/BlessingLibrary.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadData(data, size, "blessings.json", [](const DataFile& file) {
        BlessingLibrary::FromData(file, fuzz::UpgradeRefs());
    });
    return 0;
}
