// A small DevTools-protocol client for the browser test and the web benchmark: starts Debian's
// headless Chromium on a fresh profile, talks to it over its WebSocket (Node's built-in client,
// `node --experimental-websocket`), and serves the game's site from a loopback server.
// Every wait is bounded and says what it waited for when it gives up.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const ROOT = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');

export function sleep(ms) {
  return new Promise((done) => setTimeout(done, ms));
}

// Rejects with `what` when `promise` takes longer than `ms`.
export function within(ms, what, promise) {
  let timer;
  const late = new Promise((_, failed) => {
    timer = setTimeout(() => failed(new Error(`gave up after ${(ms / 1000).toFixed(1)} s waiting for ${what}`)), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// Polls `check` until it returns something truthy; gives up after `ms` naming `what`.
export async function waitFor(what, ms, check, everyMs = 50) {
  const until = Date.now() + ms;
  let last;
  for (;;) {
    try {
      const value = await check();
      if (value) return value;
      last = undefined;
    } catch (e) {
      last = e;
    }
    if (Date.now() > until) {
      throw new Error(`gave up after ${(ms / 1000).toFixed(1)} s waiting for ${what}` + (last ? ` (last error: ${last.message})` : ''));
    }
    await sleep(everyMs);
  }
}

function findChromium() {
  const named = process.env.MARIMO_CHROMIUM;
  if (named) return named;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (Debian: apt-get install chromium), or name one in MARIMO_CHROMIUM');
}

// Lines of a child's output, handed to `onLine` as they come.
function readLines(stream, onLine) {
  let rest = '';
  stream.setEncoding('utf8');
  stream.on('data', (chunk) => {
    rest += chunk;
    let at;
    while ((at = rest.indexOf('\n')) >= 0) {
      onLine(rest.slice(0, at));
      rest = rest.slice(at + 1);
    }
  });
}

// The site folder on a loopback port, through the same server `scripts/play --web` uses.
export async function serveSite(folder, port = 0) {
  const child = spawn('python3', [path.join(ROOT, 'scripts/serve-web-site'), folder, '--host', '127.0.0.1', '--port', String(port)], {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, MARIMO_SERVE_QUIET: process.env.MARIMO_SERVE_LOG ? '0' : '1' },
  });
  let errors = '';
  readLines(child.stderr, (line) => { errors += line + '\n'; if (process.env.MARIMO_SERVE_LOG) console.log('server:', line); });
  const address = await within(10000, `the site server on port ${port}`, new Promise((found, failed) => {
    readLines(child.stdout, (line) => {
      const m = /at (http:\/\/\S+)/.exec(line);
      if (m) found(m[1]);
    });
    child.on('exit', (code) => failed(new Error(`the site server stopped (exit ${code}): ${errors.trim()}`)));
  }));
  return {
    url: address,
    port: Number(new URL(address).port),
    stop: () => new Promise((done) => {
      if (child.exitCode !== null) return done();
      child.on('exit', () => done());
      child.kill('SIGTERM');
    }),
  };
}

export class Browser {
  static async launch({ extraFlags = [] } = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'marimo-chromium-'));
    const flags = [
      '--headless', '--disable-gpu', '--no-first-run', '--no-default-browser-check',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
      '--disable-extensions', '--disable-default-apps', '--mute-audio', '--metrics-recording-only',
      // WebGL on the CPU: the software GL every CI machine has.
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      `--user-data-dir=${profile}`, '--remote-debugging-port=0', ...extraFlags, 'about:blank',
    ];
    // Chromium's sandbox refuses to start as root; nowhere else is it turned off.
    if (process.getuid?.() === 0) flags.unshift('--no-sandbox');
    const child = spawn(findChromium(), flags, { stdio: ['ignore', 'ignore', 'pipe'] });
    let output = '';
    const endpoint = await within(30000, 'Chromium to open its DevTools port', new Promise((found, failed) => {
      readLines(child.stderr, (line) => {
        output += line + '\n';
        const m = /DevTools listening on (ws:\/\/\S+)/.exec(line);
        if (m) found(m[1]);
      });
      child.on('exit', (code) => failed(new Error(`Chromium stopped (exit ${code}):\n${output.slice(-2000)}`)));
    }));
    const browser = new Browser(child, profile);
    await browser.connect(endpoint);
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
  }

  connect(endpoint) {
    return within(10000, 'the DevTools WebSocket', new Promise((open, failed) => {
      this.socket = new WebSocket(endpoint);
      this.socket.onopen = () => open();
      this.socket.onerror = (e) => failed(new Error(`DevTools WebSocket: ${e.message || 'error'}`));
      this.socket.onmessage = (e) => this.receive(JSON.parse(e.data));
      this.socket.onclose = () => {
        for (const { failed: f, method } of this.pending.values()) f(new Error(`browser closed during ${method}`));
        this.pending.clear();
      };
    }));
  }

  receive(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      if (!waiting) return;
      this.pending.delete(message.id);
      if (message.error) waiting.failed(new Error(`${waiting.method}: ${message.error.message}`));
      else waiting.done(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId, ms = 30000) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return within(ms, `an answer to ${method}`, new Promise((done, failed) => {
      this.pending.set(id, { done, failed, method });
      this.socket.send(JSON.stringify(message));
    }));
  }

  on(listener) {
    this.listeners.push(listener);
  }

  async newPage(url = 'about:blank') {
    const { targetId } = await this.send('Target.createTarget', { url });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    return new Page(this, targetId, sessionId);
  }

  async close() {
    try {
      await this.send('Browser.close', {}, undefined, 5000);
    } catch (e) {
      // Already gone.
    }
    if (this.child.exitCode === null) {
      await within(10000, 'Chromium to exit', new Promise((done) => {
        this.child.on('exit', done);
        if (this.child.exitCode !== null) done();
      })).catch(() => this.child.kill('SIGKILL'));
    }
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

export class Page {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.handlers = new Map();
    browser.on((m) => {
      if (m.sessionId !== sessionId) return;
      for (const handler of this.handlers.get(m.method) || []) handler(m.params);
    });
  }

  send(method, params = {}, ms) {
    return this.browser.send(method, params, this.sessionId, ms);
  }

  on(method, handler) {
    if (!this.handlers.has(method)) this.handlers.set(method, []);
    this.handlers.get(method).push(handler);
  }

  // Evaluates an expression in the page (awaiting a promise) and returns its value.
  async eval(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) {
      const d = r.exceptionDetails;
      throw new Error(`in the page: ${(d.exception && d.exception.description) || d.text}`);
    }
    return r.result.value;
  }

  async phone({ width = 390, height = 844, scale = 3, landscape = false } = {}) {
    const screenOrientation = landscape ? { type: 'landscapePrimary', angle: 90 } : { type: 'portraitPrimary', angle: 0 };
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile: true, screenOrientation });
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  }

  async navigate(url) {
    const loaded = new Promise((done) => this.once('Page.loadEventFired', done));
    const r = await this.send('Page.navigate', { url });
    if (r.errorText) throw new Error(`navigating to ${url}: ${r.errorText}`);
    await within(30000, `the page at ${url} to load`, loaded);
  }

  async reload() {
    const loaded = new Promise((done) => this.once('Page.loadEventFired', done));
    await this.send('Page.reload', { ignoreCache: false });
    await within(30000, 'the reloaded page to load', loaded);
  }

  once(method, handler) {
    const wrapped = (params) => {
      const list = this.handlers.get(method);
      list.splice(list.indexOf(wrapped), 1);
      handler(params);
    };
    this.on(method, wrapped);
  }

  async screenshot(file) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
  }

  touch(type, points) {
    return this.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })) });
  }
}
