// totem_bases.json, read as the game reads it.
#include "FuzzSupport.h"
#include "economy/TotemBaseData.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadData(data, size, "totem_bases.json", [](const DataFile& file) {
        TotemBaseData::LoadAll(file.Root());
    });
    return 0;
}
