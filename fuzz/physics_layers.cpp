// physics_layers.json, read as the game reads it.
#include "FuzzSupport.h"
#include "content/PhysicsLayers.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadData(data, size, "physics_layers.json", [](const DataFile& file) {
        PhysicsLayersData::Read(file.Root().Child(PhysicsLayersData::SECTION));
    });
    return 0;
}
