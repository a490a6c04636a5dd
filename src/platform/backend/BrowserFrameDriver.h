#pragma once
// The frame loop in a browser page, which owns the loop: one RealTimeDriver::Step per animation
// frame (requestAnimationFrame), so frames follow the display and stop while the tab is hidden;
// the game's logic still moves in the driver's fixed steps.
// A display faster than the target frame rate skips callbacks until a frame is due (FramePacer),
// so a 90 or 120 Hz phone still plays at 60. After the first frame is presented the page hears of it
// (Module.marimoFirstFrame, when the page set one).
//
// Start never returns: the browser calls back from its event loop, so what runs after the loop
// belongs in `ended`, called once after the last frame (quit, or `maxFrames` fixed steps; 0 = no
// limit). A throw escaping a frame ends the run too; `failed` gets its message.
// Web build only; one loop per page.

#include <functional>
#include <string>

namespace marimo {

class RealTimeDriver;

class BrowserFrameDriver {
public:
    [[noreturn]] static void Start(RealTimeDriver& driver, unsigned long maxFrames, std::function<void()> ended,
                                   std::function<void(const std::string&)> failed);
};

}  // namespace marimo
