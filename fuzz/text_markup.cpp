// The size markup of screen texts (<size=N>...</size>).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ui/TextMarkup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lines = marimo::TextMarkup::Parse(text, 24.0f);
    for (const auto& line : lines)
        for (const auto& run : line.runs)
            if (!(run.size > 0.0f)) abort();  // every run is drawn at a positive size
    (void)marimo::TextMarkup::StripTags(text);
    return 0;
}
