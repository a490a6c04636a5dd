// StorageSync in the browser: asks the page's data-folder script (storage/web/data-folder.js,
// reached through storage/web/storage.js) to write the folder back to IndexedDB.
#include "platform/storage/StorageSync.h"

#include <string>

#include "platform/core/Log.h"

extern "C" {
void marimo_storage_sync_now();
void marimo_storage_sync_soon();
// Copies the first failure's text into `to` (cut to `capacity`); its length, 0 when none.
int marimo_storage_failure(char* to, int capacity);
}

namespace marimo {

void StorageSync::Saved() { marimo_storage_sync_now(); }

void StorageSync::Changed() { marimo_storage_sync_soon(); }

void StorageSync::ReportFailures() {
    static bool reported = false;
    if (reported) return;
    char text[256] = {};
    if (marimo_storage_failure(text, sizeof text) == 0) return;
    reported = true;
    Log::Warning(std::string("the data folder could not be written to the browser's storage (") + text +
                 "); settings and scores may not outlast this page");
}

}  // namespace marimo
