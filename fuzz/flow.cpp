// flow.json, read as the game reads it.
#include "FuzzSupport.h"
#include "flow/FlowData.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadData(data, size, "flow.json", [](const DataFile& file) {
        FlowData::FromData(file, fuzz::Cues());
    });
    return 0;
}
