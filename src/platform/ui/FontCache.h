#pragma once
// Fonts opened through SDL_ttf, one per file and pixel size, kept open for the whole run.
// Files come from fonts/ under the asset root (AssetRoot::Path()). Works without a window or renderer. Main thread only.

#include <string>

struct _TTF_Font;

namespace marimo {

class FontCache {
public:
    static constexpr const char* DEFAULT_FONT = "DejaVuSans.ttf";
    static constexpr const char* BOLD_FONT = "DejaVuSans-Bold.ttf";

    static std::string Directory();
    // The font `file` (a name in the fonts folder) at `pixelSize` (at least 1). Throws
    // std::runtime_error naming the file and folder when it cannot be opened.
    static _TTF_Font* Get(const std::string& file, int pixelSize);
    // Closes every font (tests; the process end closes them too).
    static void Clear();
};

}  // namespace marimo
