#pragma once
// The game screen as the game sees it: the 9 x 16 viewport inside the output, in output pixels
// (origin top-left, y down). With a graphics device it is the device's viewport; without one
// (headless runs that do not draw) it is an assumed screen, 1080 x 1920 by default.

#include "platform/render/Graphics.h"

namespace marimo {

class Screen {
public:
    static PixelRect Viewport();
    static int Width() { return Viewport().w; }
    static int Height() { return Viewport().h; }
    // Whole output size (viewport plus letterbox bars).
    static int OutputWidth();
    static int OutputHeight();

    // The screen assumed while no graphics device exists.
    static void SetHeadlessScreen(PixelRect rect);
    static PixelRect HeadlessScreen();
};

}  // namespace marimo
