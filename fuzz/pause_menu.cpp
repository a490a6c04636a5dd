// pause_menu.json, read as the game reads it.
#include "FuzzSupport.h"
#include "content/PauseMenuScreen.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadData(data, size, "pause_menu.json", [](const DataFile& file) {
        PauseMenuData::Read(file.Root().Child("pauseMenu"));
    });
    return 0;
}
