#pragma once
// Writes the data folder through to where it lasts. On the desktop a saved file is already on
// the disk and these do nothing. In the browser the folder is a copy in memory of the page's
// IndexedDB (loaded before main runs, storage/web/data-folder.js): a save writes the copy back
// at once (one write at a time, a save meanwhile makes one more after it), the analytics
// outbox's frequent changes at most once a second, and the page writes it back when it is
// hidden or closed. A failed write is logged once as a warning; the game goes on.
// Main thread only.

namespace marimo {

class StorageSync {
public:
    // A file in the data folder was replaced (settings, device id): write it through now.
    static void Saved();
    // The outbox changed: write it through within about a second.
    static void Changed();
    // Logs the first write-through failure the browser reported, once per run. Called each frame.
    static void ReportFailures();
};

}  // namespace marimo
