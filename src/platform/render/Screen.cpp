#include "platform/render/Screen.h"

#include "platform/core/ClassState.h"

namespace marimo {

namespace {
PixelRect& Assumed() {
    static PixelRect rect{0, 0, 1080, 1920};
    return rect;
}
// The game sets the assumed screen at start-up; a new world begins from the reference size.
const ClassReset screenReset([] { Assumed() = PixelRect{0, 0, 1080, 1920}; });
}  // namespace

PixelRect Screen::Viewport() {
    if (Graphics* g = Graphics::Current()) return g->Viewport();
    return Assumed();
}

int Screen::OutputWidth() {
    if (Graphics* g = Graphics::Current()) return g->OutputWidth();
    return Assumed().x * 2 + Assumed().w;
}

int Screen::OutputHeight() {
    if (Graphics* g = Graphics::Current()) return g->OutputHeight();
    return Assumed().y * 2 + Assumed().h;
}

void Screen::SetHeadlessScreen(PixelRect rect) { Assumed() = rect; }

PixelRect Screen::HeadlessScreen() { return Assumed(); }

}  // namespace marimo
