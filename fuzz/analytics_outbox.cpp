// The analytics outbox as the game may find it in the data folder: any bytes as the database
// file. Opening, reading and appending either work or raise AnalyticsOutboxError; what was
// readable stays readable.
#include <fstream>

#include "FuzzSupport.h"
#include "platform/analytics/AnalyticsOutbox.h"
#include "platform/core/Log.h"

using namespace marimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Log::SetEcho(false), true);
    (void)quiet;
    const std::filesystem::path dir = fuzz::ScratchDir() / "outbox";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / AnalyticsOutbox::FILE_NAME;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), size);

    (void)AnalyticsOutbox::Check(file);
    try {
        AnalyticsOutbox outbox(file, 4);
        auto records = outbox.Oldest(8);
        AnalyticsRecord record;
        record.name = "fuzz";
        outbox.Append(record);
        if (!records.empty()) outbox.Remove(records.front().id, records.back().id);
        (void)outbox.Oldest(8);
    } catch (const AnalyticsOutboxError&) {
    }
    return 0;
}
