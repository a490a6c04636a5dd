// spawner.json, read as the game reads it.
#include "FuzzSupport.h"
#include "enemies/SpawnerData.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadData(data, size, "spawner.json", [](const DataFile& file) {
        SpawnerData::FromData(file.Root(), fuzz::EnemyRefs());
    });
    return 0;
}
