// What StorageSyncBrowser.cpp calls: the write-back of data-folder.js (the --pre-js that mounts
// the folder before main runs).
mergeInto(LibraryManager.library, {
  marimo_storage_sync_now: function () {
    if (Module.marimoDataFolder) Module.marimoDataFolder.syncNow();
  },
  marimo_storage_sync_soon: function () {
    if (Module.marimoDataFolder) Module.marimoDataFolder.syncSoon();
  },
  marimo_storage_failure: function (to, capacity) {
    var folder = Module.marimoDataFolder;
    if (!folder || !folder.failure) return 0;
    stringToUTF8(folder.failure, to, capacity);
    return lengthBytesUTF8(folder.failure);
  },
});
