// Password-protected strings: the first input byte sets how much of the rest is the password.
#include <cstdint>
#include <string_view>

#include "platform/crypto/CryptoError.h"
#include "toolkit/VarnelUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t passwordSize = data[0] % 33 < rest.size() ? data[0] % 33 : rest.size();
    try {
        (void)marimo::VarnelUtil::DecryptString(rest.substr(passwordSize), rest.substr(0, passwordSize));
    } catch (const marimo::CryptoError&) {
    }
    return 0;
}
