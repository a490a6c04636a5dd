// Starts the game in the page: one tab at a time, options from the address bar and the
// operator's config.json, the build downloaded with a progress bar, the long music after the
// first frame, sound and full screen on the first touch, and a clear message when anything
// stops it.
'use strict';

(function () {
  const GAME = 'marimo-squad';
  const LOCK = 'marimo-squad-game';
  const ENDPOINTS = { 'analytics-url': 'analyticsUrl', 'report-url': 'reportUrl' };
  // Development aids the desktop takes from its environment, here from the address bar of a
  // development run: ?dev&dev-stage=skip-tutorial,wipe (the README lists the actions).
  const ENVIRONMENT = { 'dev-stage': 'MARIMO_DEV_STAGE', 'log-debug': 'MARIMO_LOG_DEBUG' };
  const STDERR_LINES = 40;

  const page = {
    startedAt: performance.now(),
    firstFrameAt: null,
    exitCode: null,
    stderr: [],
    args: null,
    environment: {},
    build: null,
    audioContexts: [],
    state: 'starting', // starting | waiting-for-tab | loading | running | stopped
    probe: null,
    // The music that follows the first frame: what has landed in the game's files, and why the
    // rest has not (the game plays on in silence then).
    late: { landed: [], failed: null, done: false },
  };
  window.marimoPage = page;

  // --- sound: the game's OpenAL makes AudioContexts, which a browser starts suspended -------
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Original = window[name];
    if (typeof Original !== 'function') continue;
    window[name] = new Proxy(Original, {
      construct(target, args, newTarget) {
        const context = Reflect.construct(target, args, newTarget);
        page.audioContexts.push(context);
        if (userActivated()) resumeAudio();
        return context;
      },
    });
  }
  function userActivated() {
    return !!(navigator.userActivation && navigator.userActivation.hasBeenActive);
  }
  function resumeAudio() {
    for (const context of page.audioContexts) {
      if (context.state === 'suspended') context.resume().catch(() => {});
    }
  }

  // --- the first touch: sound on, full screen where the browser allows it --------------------
  let fullscreenAsked = false;
  function onUserGesture() {
    resumeAudio();
    if (fullscreenAsked || page.state !== 'running') return;
    fullscreenAsked = true;
    const root = document.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request || document.fullscreenElement || window.matchMedia('(display-mode: fullscreen)').matches) return;
    try {
      const asked = request.call(root, { navigationUI: 'hide' });
      if (asked && asked.then) {
        asked.then(() => {
          if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(() => {});
        }, () => {});
      }
    } catch (e) {
      // Refused (an iframe, a browser without it): the game plays in the page as it is.
    }
  }
  for (const type of ['pointerup', 'touchend', 'keydown']) {
    window.addEventListener(type, onUserGesture, { capture: true, passive: true });
  }
  for (const type of ['contextmenu', 'gesturestart', 'dblclick', 'selectstart']) {
    window.addEventListener(type, (e) => e.preventDefault(), { capture: true });
  }
  // Only the message's text scrolls; a drag anywhere else belongs to the game.
  document.addEventListener('touchmove', (e) => {
    if (!e.target.closest || !e.target.closest('.details')) e.preventDefault();
  }, { passive: false });

  // --- messages -------------------------------------------------------------------------
  const loading = document.getElementById('loading');
  const fill = loading.querySelector('.fill');
  const label = loading.querySelector('.label');
  const message = document.getElementById('message');

  function showMessage(title, text, details, reload) {
    message.querySelector('h1').textContent = title;
    message.querySelector('.text').textContent = text;
    const pre = message.querySelector('.details');
    pre.textContent = details || '';
    pre.hidden = !details;
    message.querySelector('.reload').hidden = !reload;
    loading.classList.add('done');
    message.hidden = false;
  }
  message.querySelector('.reload').addEventListener('click', () => location.reload());

  function fatal(title, text, details) {
    if (page.state === 'stopped') return;
    page.state = 'stopped';
    showMessage(title, text, details, true);
  }
  function stderrText() {
    return page.stderr.join('\n');
  }
  function notice(text) {
    const box = document.getElementById('notice');
    box.textContent = text;
    box.hidden = false;
    setTimeout(() => { box.hidden = true; }, 6000);
  }

  window.addEventListener('error', (e) => {
    if (page.state === 'stopped') return;
    fatal('Marimo Squad stopped', 'Something went wrong in the page.', [stderrText(), String(e.message || e.error)].filter(Boolean).join('\n'));
  });
  window.addEventListener('unhandledrejection', (e) => {
    fatal('Marimo Squad stopped', 'Something went wrong in the page.', [stderrText(), String(e.reason)].filter(Boolean).join('\n'));
  });

  // --- options --------------------------------------------------------------------------
  class OptionError extends Error {}

  // The address bar maps to the game's own options (?scene=NAME is --scene NAME, ?dev is
  // --dev), which the game validates. Endpoints come from the operator's config.json; a link
  // may name them only on a development run, so no link sends a player's events elsewhere.
  function argsFromQuery(search, config) {
    const query = new URLSearchParams(search);
    const dev = query.has('dev');
    const args = [];
    const named = new Set();
    for (const [key, value] of query) {
      if (key in ENVIRONMENT) {
        if (!dev) throw new OptionError(`?${key} is a development aid: it is taken only together with ?dev`);
        page.environment[ENVIRONMENT[key]] = value === '' ? '1' : value;
        continue;
      }
      if (key in ENDPOINTS) {
        if (!dev) throw new OptionError(`?${key} is taken only together with ?dev; a hosted game reads its endpoints from config.json`);
        named.add(key);
      }
      args.push('--' + key);
      if (value !== '') args.push(value);
    }
    for (const [option, field] of Object.entries(ENDPOINTS)) {
      if (!named.has(option) && config[field]) args.push('--' + option, config[field]);
    }
    return args;
  }

  // config.json beside the page, put there by whoever hosts the game; absent means none.
  async function readConfig() {
    let response;
    try {
      response = await fetch('config.json', { cache: 'no-cache' });
    } catch (e) {
      return {};
    }
    if (response.status === 404 || response.status === 410) return {};
    if (!response.ok) throw new OptionError(`config.json: the server answered ${response.status}`);
    let config;
    try {
      config = JSON.parse(await response.text());
    } catch (e) {
      throw new OptionError(`config.json is not valid JSON: ${e.message}`);
    }
    if (!config || typeof config !== 'object' || Array.isArray(config)) throw new OptionError('config.json must hold one JSON object');
    const known = Object.values(ENDPOINTS);
    for (const [key, value] of Object.entries(config)) {
      if (!known.includes(key)) throw new OptionError(`config.json: unknown key "${key}" (known: ${known.join(', ')})`);
      if (value !== null && typeof value !== 'string') throw new OptionError(`config.json: "${key}" must be a string`);
    }
    return config;
  }

  // --- one tab at a time ----------------------------------------------------------------
  // Two tabs of the game would overwrite each other's settings and outbox on IndexedDB, so
  // the game runs only in the tab holding the lock, held for the page's life.
  // A page kept for the back button runs without its lock when it comes back: start over.
  window.addEventListener('pageshow', (e) => {
    if (e.persisted) location.reload();
  });

  function holdTabLock(onWaiting) {
    if (navigator.locks && navigator.locks.request) {
      // Asked again every second rather than queued, so a waiting tab that is closed leaves
      // nothing behind in the lock's queue.
      return new Promise((granted, failed) => {
        let told = false;
        const ask = () => {
          navigator.locks.request(LOCK, { ifAvailable: true }, (lock) => {
            if (!lock) {
              if (!told) onWaiting();
              told = true;
              setTimeout(ask, 1000);
              return undefined;
            }
            granted();
            // Held until the page goes away; let go at once then, so a reload does not find
            // it still taken while the old page is torn down.
            return new Promise((release) => window.addEventListener('pagehide', release));
          }).catch(failed);
        };
        ask();
      });
    }
    return holdTabChannel(onWaiting);
  }

  // Without the lock API: a tab that plays answers every newcomer; the newcomer waits until
  // the playing tab says it is leaving.
  function holdTabChannel(onWaiting) {
    if (typeof BroadcastChannel !== 'function') return Promise.resolve();
    const channel = new BroadcastChannel(LOCK);
    const id = Math.random().toString(36).slice(2);
    let playing = false;
    return new Promise((granted) => {
      let answered = false;
      channel.onmessage = (e) => {
        const m = e.data || {};
        if (playing && m.type === 'anyone') channel.postMessage({ type: 'playing', to: m.from });
        else if (!playing && m.type === 'playing' && m.to === id && !answered) {
          answered = true;
          onWaiting();
        } else if (!playing && answered && m.type === 'leaving') {
          answered = false;
          channel.postMessage({ type: 'anyone', from: id });
          setTimeout(claim, 300);
        }
      };
      function claim() {
        if (answered || playing) return;
        playing = true;
        window.addEventListener('pagehide', () => channel.postMessage({ type: 'leaving' }));
        granted();
      }
      channel.postMessage({ type: 'anyone', from: id });
      setTimeout(claim, 300);
    });
  }

  // --- the build ------------------------------------------------------------------------
  async function readBuild() {
    try {
      const response = await fetch('build.json', { cache: 'no-cache' });
      if (response.ok) return await response.json();
    } catch (e) {
      // A folder served without its build list: sizes come from the responses.
    }
    return { build: '', files: {}, late: [] };
  }

  function versioned(name) {
    const file = page.build.files[name];
    return file ? `${name}?v=${file.sha256.slice(0, 16)}` : name;
  }

  const progress = { loaded: {}, total: {} };
  function showProgress() {
    let loaded = 0, total = 0;
    for (const name of Object.keys(progress.total)) {
      total += progress.total[name];
      loaded += Math.min(progress.loaded[name] || 0, progress.total[name]);
    }
    const percent = total > 0 ? Math.floor((100 * loaded) / total) : 0;
    fill.style.width = percent + '%';
    loading.setAttribute('aria-valuenow', String(percent));
    label.textContent = total > 0 ? `Loading… ${(loaded / 1048576).toFixed(1)} of ${(total / 1048576).toFixed(1)} MB` : 'Loading…';
  }

  async function download(name) {
    const response = await fetch(versioned(name));
    if (!response.ok) throw new Error(`${name}: the server answered ${response.status}`);
    const known = page.build.files[name];
    const length = Number(response.headers.get('Content-Length')) || 0;
    progress.total[name] = known ? known.size : length;
    progress.loaded[name] = 0;
    if (!response.body || !response.body.getReader) {
      const buffer = await response.arrayBuffer();
      progress.loaded[name] = buffer.byteLength;
      showProgress();
      return buffer;
    }
    const reader = response.body.getReader();
    const chunks = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      size += value.byteLength;
      progress.loaded[name] = size;
      if (!known && size > progress.total[name]) progress.total[name] = size;
      showProgress();
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.byteLength;
    }
    return bytes.buffer;
  }

  function loadScript(src) {
    return new Promise((loaded, failed) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = loaded;
      script.onerror = () => failed(new Error(`${src} did not load`));
      document.body.appendChild(script);
    });
  }

  // What the game tells the page, through its probe; null before it runs.
  page.readProbe = function () {
    const m = window.Module;
    if (!m || !m.calledRun || page.state !== 'running' || typeof m._marimo_probe !== 'function') return null;
    const answer = m._marimo_probe();
    return answer ? JSON.parse(m.UTF8ToString(answer)) : null;
  };
  // The buttons on screen and the music: heavier, read when a test looks at a screen.
  page.readScreen = function () {
    const m = window.Module;
    if (!m || !m.calledRun || page.state !== 'running' || typeof m._marimo_probe_screen !== 'function') return null;
    const answer = m._marimo_probe_screen();
    return answer ? JSON.parse(m.UTF8ToString(answer)) : null;
  };

  async function start() {
    const onWaiting = () => {
      page.state = 'waiting-for-tab';
      showMessage('Marimo Squad is already open', 'The game is running in another tab or window of this browser. Close it there and the game starts here.', '', false);
    };
    await holdTabLock(onWaiting);
    message.hidden = true;
    page.state = 'loading';

    let config;
    try {
      config = await readConfig();
      page.args = argsFromQuery(location.search, config);
    } catch (e) {
      if (!(e instanceof OptionError)) throw e;
      fatal('Marimo Squad could not start', 'The page’s options are not right:', e.message);
      return;
    }
    page.build = await readBuild();
    showProgress();

    const [wasm, data] = await Promise.all([download(GAME + '.wasm'), download(GAME + '.data')]);
    label.textContent = 'Starting…';
    const kept = keepForOffline({ [GAME + '.wasm']: wasm, [GAME + '.data']: data });
    window.Module = {
      canvas: document.getElementById('canvas'),
      arguments: page.args,
      marimoEnvironment: page.environment,
      thisProgram: GAME,
      wasmBinary: wasm,
      // Asked for by the name locateFile gave it.
      getPreloadedPackage: (name) => (name.split('?')[0] === GAME + '.data' ? data : null),
      locateFile: (path) => versioned(path),
      print: (text) => console.log(text),
      printErr: (text) => {
        page.stderr.push(text);
        if (page.stderr.length > STDERR_LINES) page.stderr.shift();
        console.warn(text);
      },
      setStatus: () => {},
      marimoFirstFrame: () => {
        if (page.firstFrameAt !== null) return;
        page.firstFrameAt = performance.now();
        loading.classList.add('done');
        // The worker is asked to keep the build once the music is in too, so it finds the
        // whole build in its cache and downloads nothing twice.
        kept.then(loadLateMusic).finally(registerWorker);
      },
      // Every end of the program passes here: a code returned from main (which, with the
      // runtime kept alive for the frame loop, never reaches onExit) and a forced exit.
      quit: (code, thrown) => {
        ended(code);
        throw thrown;
      },
      onExit: (code) => ended(code),
      onAbort: (what) => {
        fatal('Marimo Squad stopped', 'The game stopped with a fault:', [stderrText(), what ? String(what) : ''].filter(Boolean).join('\n'));
      },
    };
    function ended(code) {
      if (page.exitCode !== null) return;
      page.exitCode = code;
      if (code === 0) {
        page.state = 'stopped';
        showMessage('Marimo Squad has ended', 'Reload the page to play again.', stderrText(), true);
      } else {
        if (code === 2) fatal('Marimo Squad could not start', 'It was started with something it cannot use:', stderrText() || 'exit code 2');
        else fatal('Marimo Squad stopped', 'The game stopped with a fault:', stderrText() || `exit code ${code}`);
      }
    }
    page.state = 'running';
    // The asset package's loader (it mounts the assets before main runs), then the game.
    await loadScript(versioned(GAME + '.data.js'));
    await loadScript(versioned(GAME + '.js'));
  }

  // --- the long music, after the first frame ----------------------------------------------
  // Each group (a piece with its layers) is downloaded whole, then written over the small notes
  // the game started with in one go, so layers begin together; the game starts a piece the
  // frame after it lands, where its silent clock has got to. Offline, the worker answers.
  async function loadLateMusic() {
    const late = page.late;
    try {
      for (const group of page.build.late || []) {
        const bytes = await Promise.all(group.map(async ({ file }) => {
          const response = await fetch(versioned(file));
          if (!response.ok) throw new Error(`${file}: the server answered ${response.status}`);
          return new Uint8Array(await response.arrayBuffer());
        }));
        if (page.state !== 'running') return;
        const landed = {};
        group.forEach(({ file, path }, i) => {
          const slash = path.lastIndexOf('/');
          Module.FS_unlink(path);
          Module.FS_createDataFile(path.slice(0, slash), path.slice(slash + 1), bytes[i], true, true, true);
          late.landed.push(path);
          landed[file] = bytes[i].buffer;
        });
        await keepForOffline(landed);
      }
    } catch (e) {
      // Not an error of the game: the music stays silent and the game plays on.
      late.failed = e && e.message ? e.message : String(e);
      console.warn('marimo-squad: the music did not arrive:', late.failed);
    } finally {
      late.done = true;
    }
  }

  // --- offline: the service worker keeps this build -------------------------------------
  // A first visit hands the big files it downloaded to the worker's cache for this build (when
  // their hash matches the build's list), so the worker does not download them a second time.
  async function keepForOffline(buffers) {
    if (!window.caches || !window.crypto || !crypto.subtle || !page.build.build) return;
    if (navigator.serviceWorker && navigator.serviceWorker.controller) return;
    try {
      const cache = await caches.open('marimo-squad-' + page.build.build);
      for (const [name, buffer] of Object.entries(buffers)) {
        const listed = page.build.files[name];
        if (!listed) continue;
        const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
        const hex = Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
        if (hex !== listed.sha256) continue;
        const type = name.endsWith('.wasm') ? 'application/wasm' : name.endsWith('.ogg') ? 'audio/ogg' : 'application/octet-stream';
        await cache.put(new URL(name, location.href).href, new Response(buffer, { headers: { 'Content-Type': type } }));
      }
    } catch (e) {
      // The worker downloads them itself.
    }
  }

  function registerWorker() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    const hadController = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (hadController) notice('A new version is ready: it starts the next time the game opens.');
    });
    // Asked at every start, so a new build on the server is fetched while this one plays.
    navigator.serviceWorker.register('sw.js')
      .then((registration) => registration.update())
      .catch((e) => console.warn('offline copy not refreshed:', e.message));
  }

  start().catch((e) => {
    fatal('Marimo Squad could not start', 'The game could not be loaded. Check the connection and reload.', [stderrText(), e && e.message ? e.message : String(e)].filter(Boolean).join('\n'));
  });
})();
