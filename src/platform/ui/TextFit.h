#pragma once
// Headings are one line: a translation longer than the English one steps its font down until it
// fits its width (never below `minSize`), rather than running under a button beside it.

#include <glm/vec2.hpp>

namespace marimo {

class Button;
class Text;

class TextFit {
public:
    // Keeps `text` on one line no wider than `width` (layer units); returns the size it took.
    static int ShrinkToWidth(Text& text, float width, int minSize);
    // A text that may wrap: steps down until its lines fit `box` (layer units).
    static int ShrinkToBox(Text& text, glm::vec2 box, int minSize);
    // The same for a button's label: inside the button with a margin of a quarter of its height
    // on each side, down to 60 % of its size.
    static void FitLabel(Button& button);
};

}  // namespace marimo
