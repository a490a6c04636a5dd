// The stored settings file as the game finds it at start. Whatever it holds, opening never
// throws, and what a save writes opens again to the same values.
#include <cstdlib>
#include <fstream>

#include "FuzzSupport.h"
#include "platform/core/Log.h"
#include "platform/storage/Settings.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Log::SetEcho(false), true);
    (void)quiet;
    const std::filesystem::path dir = fuzz::ScratchDir() / "settings";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / Settings::FILE_NAME, std::ios::binary).write(reinterpret_cast<const char*>(data), size);

    Settings settings = Settings::Open(dir);
    const int volume = settings.GetInt("volume", 7);
    const float pitch = settings.GetFloat("pitch", 1.5f);
    settings.SetInt("highScore", 12);
    if (!settings.Save()) abort();
    const Settings again = Settings::Open(dir);
    if (again.GetInt("volume", 7) != volume || again.GetFloat("pitch", 1.5f) != pitch ||
        again.GetInt("highScore") != 12)
        abort();
    return 0;
}
