// effects.json, read as the game reads it.
#include "FuzzSupport.h"
#include "content/EffectTemplates.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadData(data, size, "effects.json", [](const DataFile& file) {
        EffectTemplates::Read(file.Root().Child("effects"));
    });
    return 0;
}
