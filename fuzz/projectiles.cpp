// projectiles.json, read as the game reads it.
#include "FuzzSupport.h"
#include "content/CombatTemplates.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadData(data, size, "projectiles.json", [](const DataFile& file) {
        CombatTemplates::Read(file.Root().Child("projectiles"), fuzz::Cues());
    });
    return 0;
}
