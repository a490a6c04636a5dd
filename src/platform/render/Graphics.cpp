/*
 * Holds the current drawing device, with the null device as fallback, and counts changes of device
 * so that caches can notice one.
 */
#include "platform/render/Graphics.h"

#include "platform/render/NullGraphics.h"

namespace marimo {

namespace {
Graphics* g_current = nullptr;
uint64_t g_serial = 0;
}  // namespace

Graphics* Graphics::Current() { return g_current ? g_current : &NullGraphics::Instance(); }

void Graphics::SetCurrent(Graphics* graphics) {
    if (graphics == g_current) return;
    g_current = graphics;
    ++g_serial;
}

uint64_t Graphics::DeviceSerial() { return g_serial; }

}  // namespace marimo
