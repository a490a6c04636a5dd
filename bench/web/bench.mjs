// The web build's speed in headless Chromium (software GL), from a cold profile on loopback:
// time from navigation to the first frame, bytes transferred for it (as the wire carried them,
// gzip from the server), the long music that follows it (bytes, and when it had all landed),
// and the game's own frame-work percentiles after a short played run,
// at 540 x 960, at a 3x phone's canvas (1170 x 2532) and at a 390 x 844 phone with the game's
// pixel-ratio cap. A benchmark, not a test: it prints figures and writes build/web/bench.json.
//   node --experimental-websocket bench/web/bench.mjs [SITE_DIR] [--seconds N]
import fs from 'node:fs';
import path from 'node:path';
import { Browser, ROOT, serveSite, waitFor } from '../../tests/web/cdp.mjs';
import { Game } from '../../tests/web/game.mjs';

const args = process.argv.slice(2);
const secondsAt = args.indexOf('--seconds');
const PLAY_SECONDS = secondsAt >= 0 ? Number(args.splice(secondsAt, 2)[1]) : 20;
const SITE = path.resolve(args[0] || path.join(ROOT, 'build/web/site'));

const SIZES = [
  { name: '540 x 960', width: 540, height: 960, scale: 1, mobile: false },
  { name: '3x phone canvas (1170 x 2532)', width: 1170, height: 2532, scale: 1, mobile: false },
  { name: '390 x 844 phone, pixel ratio 3 (capped)', width: 390, height: 844, scale: 3, mobile: true },
];

async function measure(server, size) {
  const browser = await Browser.launch();
  try {
    // What the service worker downloads to keep the build offline counts too: it is on the
    // player's bill for a first visit.
    const worker = { total: 0, urls: {}, sessions: new Set() };
    browser.on(async (m) => {
      if (m.method === 'Target.targetCreated' && m.params.targetInfo.type === 'service_worker') {
        const { sessionId } = await browser.send('Target.attachToTarget', { targetId: m.params.targetInfo.targetId, flatten: true });
        worker.sessions.add(sessionId);
        await browser.send('Network.enable', {}, sessionId);
        await browser.send('Runtime.runIfWaitingForDebugger', {}, sessionId).catch(() => {});
      } else if (worker.sessions.has(m.sessionId) && m.method === 'Network.loadingFinished') {
        worker.total += m.params.encodedDataLength;
      }
    });
    await browser.send('Target.setDiscoverTargets', { discover: true });
    const page = await browser.newPage();
    const game = new Game(page);
    for (const domain of ['Runtime', 'Page', 'Network']) await page.send(`${domain}.enable`);
    await page.send('Network.setCacheDisabled', { cacheDisabled: true });
    await page.send('Emulation.setDeviceMetricsOverride', { width: size.width, height: size.height, deviceScaleFactor: size.scale, mobile: size.mobile });
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    const bytes = { total: 0, byUrl: {} };
    let firstFrameSeen = false;
    const beforeFirstFrame = { total: 0 };
    const urls = {};
    page.on('Network.requestWillBeSent', (e) => { urls[e.requestId] = e.request.url; });
    page.on('Network.loadingFinished', (e) => {
      const name = new URL(urls[e.requestId] || 'http://x/?').pathname.replace(/^\//, '') || 'index.html';
      bytes.total += e.encodedDataLength;
      bytes.byUrl[name] = (bytes.byUrl[name] || 0) + e.encodedDataLength;
      if (!firstFrameSeen) beforeFirstFrame.total += e.encodedDataLength;
    });
    await page.navigate(server.url);
    const first = await waitFor('the first frame', 60000, () => page.eval('window.marimoPage && window.marimoPage.firstFrameAt'));
    firstFrameSeen = true;
    const musicAt = await waitFor('the music to land', 60000,
      () => page.eval('window.marimoPage.late.done && (window.marimoPage.late.failed || performance.now())'));
    if (typeof musicAt !== 'number') throw new Error(`the music did not land: ${musicAt}`);
    const canvas = await game.canvasBox();

    // Play: START, the tutorial's pages, then steer and fight in turns.
    let p = await game.until('the title', 30000, (q) => q.title && q.taps.start && q.frame >= 5);
    await game.tap(p.taps.start);
    p = await game.until('the run to begin', 30000, (q) => !q.title);
    for (let i = 0; i < 8 && p.tutorial; i++) {
      await game.tap(p.taps.next);
      p = await game.until('a tutorial page to turn', 10000, (q) => !q.tutorial || q.tutorialPage !== p.tutorialPage);
    }
    const until = Date.now() + PLAY_SECONDS * 1000;
    const c = canvas;
    for (let turn = 0; Date.now() < until; turn++) {
      p = await game.probe();
      if (p.offer && p.offerReady && p.taps.cards.length) {
        await game.tap(p.taps.cards[0]);
        continue;
      }
      const x = c.left + c.width * (0.5 + 0.2 * Math.cos(turn)), y = c.top + c.height * (0.6 + 0.1 * Math.sin(turn));
      await game.drag([c.left + c.width * 0.5, c.top + c.height * 0.6], [x, y], 8);
      await game.frames(30);
      await game.lift();
      await game.frames(90);
    }
    p = await game.probe();
    await waitFor('the service worker to keep the build', 30000, () => page.eval('!!navigator.serviceWorker.controller')).catch(() => {});
    return {
      workerBytes: worker.total,
      size: size.name,
      canvas: { css: [canvas.width, canvas.height], buffer: [canvas.w, canvas.h] },
      firstFrameMs: Math.round(first),
      firstFrameBytes: beforeFirstFrame.total,
      musicLandedMs: Math.round(musicAt),
      musicBytes: Object.entries(bytes.byUrl).filter(([name]) => name.endsWith('.ogg')).reduce((sum, [, n]) => sum + n, 0),
      bytesByFile: bytes.byUrl,
      frameMs: p.frameMs,
      periodMs: p.periodMs,
    };
  } finally {
    await browser.close();
  }
}

async function main() {
  if (!fs.existsSync(path.join(SITE, 'index.html'))) throw new Error(`no site at ${SITE}: run scripts/build-web-site`);
  const server = await serveSite(SITE);
  const results = [];
  try {
    for (const size of SIZES) {
      const r = await measure(server, size);
      results.push(r);
      console.log(`${r.size}: canvas ${r.canvas.buffer.join(' x ')}; first frame ${r.firstFrameMs} ms after navigation, ` +
        `${(r.firstFrameBytes / 1048576).toFixed(2)} MB transferred for it (+${(r.workerBytes / 1048576).toFixed(2)} MB by the offline worker); ` +
        `music after it: ${(r.musicBytes / 1048576).toFixed(2)} MB, all landed ${r.musicLandedMs} ms after navigation; frame work p50 ${r.frameMs.p50} ms, ` +
        `p99 ${r.frameMs.p99} ms, max ${r.frameMs.max} ms over ${r.frameMs.frames} frames; period p50 ${r.periodMs?.p50} ms, p99 ${r.periodMs?.p99} ms`);
    }
  } finally {
    await server.stop();
  }
  const out = path.join(ROOT, 'build/web/bench.json');
  fs.writeFileSync(out, JSON.stringify({ playSeconds: PLAY_SECONDS, results }, null, 1) + '\n');
  console.log(`bench: ${path.relative(ROOT, out)}`);
}

main().catch((e) => {
  console.error(`bench: ${e.message}`);
  process.exit(1);
});
