// squad.json, read as the game reads it.
#include "FuzzSupport.h"
#include "squad/SquadData.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadData(data, size, "squad.json", [](const DataFile& file) {
        SquadData::FromData(file.Root(), fuzz::CombatRefs());
    });
    return 0;
}
