// unit_visuals.json, read as the game reads it.
#include "FuzzSupport.h"
#include "content/UnitVisuals.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadData(data, size, "unit_visuals.json", [](const DataFile& file) {
        UnitVisualsData::Read(file.Root().Child("unitVisuals"));
    });
    return 0;
}
