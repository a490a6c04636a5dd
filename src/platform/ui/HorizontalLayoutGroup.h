#pragma once
// Lays its active children out in a row, left to right in hierarchy order, each keeping its own
// width, centred vertically in the padded area (or stretched to it with `childControlHeight`).
// Children made or removed at run time take their places the next time the UI lays out (before
// presses are routed and before drawing) or at once through LayoutNow. Children being
// destroyed are left out.

#include "platform/core/Component.h"

namespace marimo {

class HorizontalLayoutGroup : public Component {
public:
    enum class Alignment { Left, Center, Right };

    float spacing = 0.0f;
    float paddingLeft = 0.0f;
    float paddingRight = 0.0f;
    float paddingTop = 0.0f;
    float paddingBottom = 0.0f;
    Alignment childAlignment = Alignment::Left;
    bool childControlHeight = false;

    void LayoutNow();
};

}  // namespace marimo
