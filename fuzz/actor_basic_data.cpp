// actor_basic_data.json, read as the game reads it.
#include "FuzzSupport.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadData(data, size, "actor_basic_data.json", [](const DataFile& file) {
        ActorBasicData::LoadAll(file.Root(), fuzz::CombatRefs());
    });
    return 0;
}
