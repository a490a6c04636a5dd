// Version texts ("1.2.3").
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "toolkit/VarnelUtil.h"

// Feeds the raw bytes to ToAppVersion, taking invalid_argument and out_of_range as proper
// rejections.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        // A negative result is tolerated only when the text itself contains a '-'.
        if (marimo::VarnelUtil::ToAppVersion(text) < 0 && text.find('-') == std::string_view::npos) abort();
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    return 0;
}
