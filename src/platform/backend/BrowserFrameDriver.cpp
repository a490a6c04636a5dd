/*
 * Start fills the one static Loop and hands Tick to Emscripten. Each callback then asks the pacer
 * whether a frame is due, runs one driver step and ends the loop on a quit, on the step limit or
 * on an exception. The driver is held by pointer, so it must live on after Start's caller has been
 * unwound.
 */
#include "platform/backend/BrowserFrameDriver.h"

#include <emscripten.h>

#include <exception>
#include <utility>

#include "platform/backend/FramePacer.h"
#include "platform/backend/RealTimeDriver.h"
#include "platform/core/Application.h"
#include "platform/storage/StorageSync.h"

extern "C" void marimo_first_frame_presented();

namespace marimo {

namespace {

struct Loop {
    RealTimeDriver* driver = nullptr;
    unsigned long maxFrames = 0;
    std::function<void()> ended;
    std::function<void(const std::string&)> failed;
    FramePacer pacer;
    bool told = false;
};

Loop& TheLoop() {
    // Outlives main's frame, which the browser unwinds when the loop starts.
    static Loop loop;
    return loop;
}

void End(Loop& loop, const std::string* failure) {
    emscripten_cancel_main_loop();
    if (failure) loop.failed(*failure);
    else loop.ended();
}

void Tick(void*) {
    Loop& loop = TheLoop();
    double now = emscripten_get_now() / 1000.0;
    if (!loop.pacer.Due(now, Application::TargetFrameTime())) return;
    bool more = false;
    try {
        // The step and the storage report share the try, so a throw from either ends in `failed`;
        // the returns in the handlers keep `ended` from being called as well.
        more = loop.driver->Step();
        StorageSync::ReportFailures();
    } catch (const std::exception& e) {
        std::string what = e.what();
        End(loop, &what);
        return;
    } catch (...) {
        std::string what = "an unknown exception ended the frame loop";
        End(loop, &what);
        return;
    }
    // Frames() counts steps, so a pass that ran none leaves the page waiting for a later one.
    if (!loop.told && loop.driver->Frames() > 0) {
        loop.told = true;
        marimo_first_frame_presented();
    }
    if (!more || (loop.maxFrames != 0 && loop.driver->Frames() >= loop.maxFrames)) End(loop, nullptr);
}

}  // namespace

void BrowserFrameDriver::Start(RealTimeDriver& driver, unsigned long maxFrames, std::function<void()> ended,
                               std::function<void(const std::string&)> failed) {
    Loop& loop = TheLoop();
    loop.driver = &driver;
    loop.maxFrames = maxFrames;
    driver.SetStepLimit(maxFrames);
    loop.ended = std::move(ended);
    loop.failed = std::move(failed);
    // 0: on the browser's animation frames; 1: main's frame unwinds and main never returns.
    emscripten_set_main_loop_arg(&Tick, nullptr, 0, 1);
    __builtin_unreachable();
}

}  // namespace marimo
