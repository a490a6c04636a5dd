// The desktop's StorageSync: files written are on the disk already (StorageSyncBrowser.cpp is
// the web's).
#include "platform/storage/StorageSync.h"

namespace marimo {

void StorageSync::Saved() {}
void StorageSync::Changed() {}
void StorageSync::ReportFailures() {}

}  // namespace marimo
