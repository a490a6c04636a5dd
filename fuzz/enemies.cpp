// enemies.json, read as the game reads it.
#include "FuzzSupport.h"
#include "enemies/EnemyKindData.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadData(data, size, "enemies.json", [](const DataFile& file) {
        EnemyKindData::LoadAll(file.Root(), fuzz::EnemyRefs());
    });
    return 0;
}
