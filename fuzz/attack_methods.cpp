// attack_methods.json, read as the game reads it.
#include "FuzzSupport.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadData(data, size, "attack_methods.json", [](const DataFile& file) {
        AttackMethod::LoadAll(file.Root(), fuzz::CombatRefs());
    });
    return 0;
}
