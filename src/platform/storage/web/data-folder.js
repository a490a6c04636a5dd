// The game's data folder (SDL's pref path under /libsdl: settings, device id, analytics outbox)
// lives in the page's IndexedDB. Before main runs, the stored copy is loaded into memory; after
// that, saves write it back (StorageSync), and so does the page going hidden or away, since a
// phone may not give the page another chance.
(function () {
  var ROOT = '/libsdl';
  // The outbox changes with every event: its write-backs wait at least this long after the last.
  var SOON_MS = 1000;

  var folder = {
    failure: '',
    running: false,
    again: false,
    timer: null,
    lastStart: -Infinity,
    mounted: false,
    fail: function (what, error) {
      var text = what + ': ' + ((error && (error.message || error.name)) || String(error));
      if (!folder.failure) {
        folder.failure = text;
        // Also for the page's own log: before main runs nobody else would tell.
        console.warn('marimo-squad: data folder: ' + text);
      }
    },
    syncNow: function () {
      if (!folder.mounted) return;
      if (folder.timer !== null) {
        clearTimeout(folder.timer);
        folder.timer = null;
      }
      if (folder.running) {
        folder.again = true;
        return;
      }
      folder.running = true;
      folder.lastStart = performance.now();
      try {
        FS.syncfs(false, function (error) {
          folder.running = false;
          if (error) folder.fail('writing it back failed', error);
          if (folder.again) {
            folder.again = false;
            folder.syncNow();
          }
        });
      } catch (error) {
        folder.running = false;
        folder.fail('writing it back failed', error);
      }
    },
    syncSoon: function () {
      if (!folder.mounted || folder.timer !== null) return;
      var wait = Math.max(0, folder.lastStart + SOON_MS - performance.now());
      folder.timer = setTimeout(function () {
        folder.timer = null;
        folder.syncNow();
      }, wait);
    },
  };
  Module.marimoDataFolder = folder;

  function mountAndLoad() {
    try {
      FS.mkdir(ROOT);
      FS.mount(IDBFS, {}, ROOT);
    } catch (error) {
      // Without IndexedDB (a private window may refuse it) the game still plays, from memory.
      folder.fail('it cannot be mounted', error);
      return;
    }
    addRunDependency('marimo-data-folder');
    FS.syncfs(true, function (error) {
      if (error) folder.fail('loading it failed', error);
      else folder.mounted = true;
      removeRunDependency('marimo-data-folder');
    });
  }

  if (!Module.preRun) Module.preRun = [];
  else if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
  Module.preRun.push(mountAndLoad);

  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') folder.syncNow();
    });
    window.addEventListener('pagehide', function () { folder.syncNow(); });
  }
})();
