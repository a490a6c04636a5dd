#pragma once
// The display's designer data (assets/data/display.json), read before the window opens.

#include <string>

#include "platform/assets/LoadContext.h"

namespace marimo {

class DataNode;

struct DisplayData {
    static constexpr const char* FILE_NAME = "data/display.json";
    static constexpr float MIN_PIXEL_RATIO = 1.0f;
    static constexpr float MAX_PIXEL_RATIO = 4.0f;

    // The most drawing-buffer pixels per CSS pixel in a browser (1 to 4): a 3x phone drawing
    // at full density loses frames for sharpness nobody sees at arm's length.
    float maxPixelRatio = 0.0f;
    // Fixed steps the window loop may run in one pass to catch up after a stall (1 to 30): more
    // keeps the game's pace through a hitch, fewer keeps a slow phone from falling further behind.
    int maxCatchUpSteps = 1;

    // Reads the "display" section; a DataError names the file and field when a value is wrong.
    static DisplayData Read(const DataNode& display, const LoadContext& context = {});
    // The same from `assetRoot`/FILE_NAME, for the boot: it needs the values before the window
    // opens, so before the game's data catalog is read.
    static DisplayData LoadFile(const std::string& assetRoot);
};

}  // namespace marimo
