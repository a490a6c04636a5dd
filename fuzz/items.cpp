// items.json, read as the game reads it.
#include "FuzzSupport.h"
#include "enemies/ItemKindData.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadData(data, size, "items.json", [](const DataFile& file) {
        ItemKindData::LoadAll(file.Root(), fuzz::EnemyRefs());
    });
    return 0;
}
