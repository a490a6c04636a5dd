// The web build played in headless Chromium on a phone's viewport, with touch: title, tutorial,
// steering, fighting, the first level-up offer; the long music arriving after the first frame
// (silent, never stalling, until it lands; then sounding, offline too); no error in the game's
// log; a stored setting across a reload; offline start from the service worker; a new build
// replacing the old one; one tab at a time; bad options shown as the game words them.
// Screenshots of each step go to build/web/test-shots/.
//   node --experimental-websocket tests/web/browser-test.mjs [SITE_DIR]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { Browser, ROOT, serveSite, waitFor } from './cdp.mjs';
import { Game } from './game.mjs';

const SITE = path.resolve(process.argv[2] || path.join(ROOT, 'build/web/site'));
const SHOTS = path.join(ROOT, 'build/web/test-shots');
const BOOT_MS = 30000;
const OFFER_MS = 120000;
const MARK_B = 'marimo-test-build-b';

const problems = [];
// The last lines the game printed, shown when a step fails.
const recent = [];
let phase = 'loading';
let step = 0;
const summary = { steps: [] };

function check(ok, what) {
  if (!ok) throw new Error(what);
}

// The game's log reaches the console: stderr lines as warnings, its errors tagged as such.
function watchLog(page, label) {
  page.on('Runtime.exceptionThrown', (e) => {
    const d = e.exceptionDetails;
    problems.push(`${label}, ${phase}: exception: ${(d.exception && d.exception.description) || d.text}`);
  });
  page.on('Runtime.consoleAPICalled', (e) => {
    const text = e.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
    recent.push(`${label}: ${text}`);
    if (recent.length > 40) recent.shift();
    if (e.type === 'error' || e.type === 'assert' || /^\[(Error|Exception|Assert)\]/.test(text)) {
      problems.push(`${label}, ${phase}: console ${e.type}: ${text}`);
    }
  });
  page.on('Log.entryAdded', ({ entry }) => {
    if (entry.level !== 'error') return;
    // Chromium's notes on its own input handling (a touch it would not let the page cancel
    // while it enters full screen) are not the game's log; they are kept in the summary.
    if (entry.source === 'intervention') {
      summary.interventions = (summary.interventions || 0) + 1;
      return;
    }
    // The operator's config.json is optional: its 404 is expected. Offline, every fetch fails.
    if (entry.source === 'network' && ((entry.url || '').endsWith('/config.json') || phase === 'offline')) return;
    problems.push(`${label}, ${phase}: ${entry.source} error: ${entry.text} ${entry.url || ''}`);
  });
}

function noProblems(when) {
  check(problems.length === 0, `errors in the game's log ${when}:\n  ` + problems.join('\n  '));
}

async function shot(page, name) {
  const file = path.join(SHOTS, `${String(++step).padStart(2, '0')}-${name}.png`);
  await page.screenshot(file);
  summary.steps.push(path.basename(file));
  console.log(`  screenshot ${path.relative(ROOT, file)}`);
}

async function openGame(browser, label) {
  const page = await browser.newPage();
  watchLog(page, label);
  for (const domain of ['Runtime', 'Log', 'Page']) await page.send(`${domain}.enable`);
  await page.phone();
  return { page, game: new Game(page) };
}

async function waitForTitle(game, what) {
  // A few frames in, so the buttons have their places on the drawn screen.
  return game.until(`the title (${what})`, BOOT_MS, (p) => p.title && p.taps && p.taps.start && p.frame >= 5);
}

// The music's sources as the game has them: every streamed clip, late or not.
async function music(game) {
  const screen = await game.screen();
  return screen ? screen.music : [];
}

// Waits until every late clip has landed and the pieces named play with sound.
async function musicSounding(game, clips, what) {
  return waitFor(`the music (${clips.join(', ')}) to sound ${what}`, 30000, async () => {
    const m = await music(game);
    const playing = m.filter((s) => clips.includes(s.clip) && s.playing);
    return playing.length > 0 && playing.every((s) => s.arrived && s.sounding) ? m : null;
  });
}

async function startFromTitle(game) {
  const title = await waitForTitle(game, 'before START');
  await game.tap(title.taps.start);
  return game.until('the run to begin after START', BOOT_MS, (p) => !p.title && (p.tutorial || p.inPlay));
}

function copySite(from, to) {
  fs.rmSync(to, { recursive: true, force: true });
  fs.cpSync(from, to, { recursive: true });
}

async function main() {
  check(fs.existsSync(path.join(SITE, 'index.html')), `no site at ${SITE}: run scripts/build-web-site`);
  fs.rmSync(SHOTS, { recursive: true, force: true });
  // The test edits its own copies of the site: the one served first, and a changed build.
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'marimo-web-test-'));
  const siteA = path.join(work, 'a');
  const siteB = path.join(work, 'b');
  copySite(SITE, siteA);
  // The server serves whichever build `live` points at, so a new build arrives without a
  // moment of the server being down.
  const live = path.join(work, 'live');
  fs.symlinkSync(siteA, live);
  let server = await serveSite(live);
  const url = server.url;
  const browser = await Browser.launch();
  try {
    const { page, game } = await openGame(browser, 'game tab');

    console.log('web test: title, the music held back');
    // The long music is held on its way: the game must come up and run without it.
    const held = [];
    page.on('Fetch.requestPaused', (e) => held.push(e.requestId));
    await page.send('Fetch.enable', { patterns: [{ urlPattern: '*.ogg*', requestStage: 'Request' }] });
    await page.navigate(url);
    const title = await waitForTitle(game, 'first start');
    const late = (await page.eval('window.marimoPage.build.late')).flat().map((f) => f.file);
    check(late.length > 0, 'the build sends no music after the first frame');
    await waitFor('the page to ask for the music', 10000, () => held.length > 0);
    const waiting = await music(game);
    const titleMusic = waiting.find((m) => m.clip === 'title');
    check(titleMusic && titleMusic.late && titleMusic.playing && !titleMusic.arrived && !titleMusic.sounding,
      `the title music is not playing silently while its file is on the way: ${JSON.stringify(titleMusic)}`);
    await game.frames(30);  // no stall
    summary.firstFrameFiles = await page.eval('performance.getEntriesByType("resource").map((e) => e.name.split("/").pop().split("?")[0])');
    check(!summary.firstFrameFiles.some((f) => f.endsWith('.ogg')), `music came before the first frame: ${summary.firstFrameFiles}`);
    await page.send('Fetch.disable');
    for (const requestId of held) await page.send('Fetch.continueRequest', { requestId }).catch(() => {});
    await musicSounding(game, ['title'], 'on the title once it lands');
    const box = await game.canvasBox();
    summary.canvas = box;
    // The picture keeps 9:16 inside the phone's screen; the rest is the black letterbox.
    check(Math.abs(box.width / box.height - 9 / 16) < 0.01, `the canvas is ${box.width} x ${box.height}, not 9:16`);
    check(box.width <= box.innerWidth + 0.5 && box.height <= box.innerHeight + 0.5, 'the canvas is larger than the screen');
    check(title.scene, 'the probe names no scene');
    await shot(page, 'title');

    console.log('web test: START and the tutorial');
    phase = 'tutorial';
    let p = await startFromTitle(game);
    const audio = (await game.pageState()).audio;
    check(audio.every((s) => s === 'running'), `sound stayed off after the first touch: ${audio.join(', ')}`);
    summary.audioContexts = audio.length;
    check(p.tutorial, 'a first run showed no tutorial');
    await shot(page, 'tutorial-first-page');
    for (let pages = 0; p.tutorial; pages++) {
      check(pages < 8, 'the tutorial did not end after 8 taps');
      check(p.taps && p.taps.next, 'the tutorial shows no button to go on');
      const before = p.tutorialPage;
      await game.tap(p.taps.next);
      p = await game.until(`tutorial page ${before} to turn`, 10000, (q) => !q.tutorial || q.tutorialPage !== before);
      if (p.tutorial) await shot(page, `tutorial-page-${p.tutorialPage}`);
    }
    p = await game.until('play after the tutorial', 10000, (q) => q.inPlay && q.timeScale > 0);
    summary.music = await musicSounding(game, ['play_busy', 'play_calm', 'play_intense'], 'in play');
    check(await page.eval('window.marimoPage.late.done && !window.marimoPage.late.failed'), 'the page did not finish the music');

    console.log('web test: steer and fight');
    phase = 'play';
    const start = p.cursor;
    const c = await game.canvasBox();
    const from = [c.left + c.width * 0.5, c.top + c.height * 0.6];
    await game.drag(from, [from[0] + c.width * 0.2, from[1] - c.height * 0.12]);
    await game.frames(20);
    p = await game.probe();
    check(p.joystick, 'no joystick while the finger is down');
    if (p.joystickAt) {
      // A floating joystick: its base lands where the finger went down.
      const pressed = await game.toOutput(from);
      const off = Math.hypot(p.joystickAt[0] - pressed[0], p.joystickAt[1] - pressed[1]);
      check(off < c.w * 0.1, `the joystick is ${off.toFixed(0)} px from where the finger went down`);
    }
    check(p.finder === false, 'the squad still hunts while the finger steers');
    await shot(page, 'steering');
    const moved = Math.hypot(p.cursor[0] - start[0], p.cursor[1] - start[1]);
    check(moved > 0.01, `the cursor did not move under a drag (from ${start} to ${p.cursor})`);
    summary.cursorMoved = moved;
    await game.lift();
    p = await game.until('the squad to fight once the finger lifts', 5000, (q) => q.finder === true && !q.joystick);
    await game.frames(30);
    await shot(page, 'fighting');
    noProblems('while playing');

    console.log('web test: the first level-up offer');
    p = await game.until('the first level-up offer', OFFER_MS, (q) => q.offer && q.taps && q.taps.cards && q.taps.cards.length > 0);
    const level = p.level;
    p = await game.until('the offer\'s cards to take taps', 10000, (q) => q.offerReady !== false);
    await shot(page, 'offer');
    await game.tap(p.taps.cards[0]);
    p = await game.until('the offer to close after a card was picked', 10000, (q) => !q.offer && q.timeScale > 0);
    await game.frames(20);
    await shot(page, 'card-picked');
    summary.level = { atOffer: level, after: p.level };
    summary.frameMs = p.frameMs;
    console.log(`  frame work: p50 ${p.frameMs.p50} ms, p99 ${p.frameMs.p99} ms over ${p.frameMs.frames} frames`);
    noProblems('up to the first offer');

    console.log('web test: a stored setting survives a reload');
    phase = 'reload';
    await page.reload();
    p = await startFromTitle(game);
    check(!p.tutorial, 'the tutorial came back after a reload: the finished tutorial was not kept');
    await game.until('play without the tutorial after the reload', 10000, (q) => q.inPlay);
    await shot(page, 'reloaded-no-tutorial');
    noProblems('after the reload');

    console.log('web test: a new build replaces the old');
    phase = 'new build';
    await waitFor('the service worker to control the page', 30000, () => page.eval('!!navigator.serviceWorker.controller'));
    const buildA = JSON.parse(fs.readFileSync(path.join(siteA, 'build.json'), 'utf8')).build;
    check((await page.eval('caches.keys()')).includes(`marimo-squad-${buildA}`), `no offline cache for build ${buildA}`);
    // What the browser needs to offer "install": the manifest, its icons, the worker.
    const { installabilityErrors: notInstallable } = await page.send('Page.getInstallabilityErrors');
    check(notInstallable.length === 0, `the game cannot be installed: ${notInstallable.map((e) => e.errorId).join(', ')}`);
    copySite(siteA, siteB);
    const index = path.join(siteB, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('</body>', `<!-- ${MARK_B} -->\n</body>`));
    execFileSync('bash', [path.join(ROOT, 'scripts/build-web-site'), '--restamp', siteB], { stdio: 'ignore' });
    const buildB = JSON.parse(fs.readFileSync(path.join(siteB, 'build.json'), 'utf8')).build;
    check(buildB !== buildA, 'a changed file left the build hash as it was');
    fs.symlinkSync(siteB, live + '.new');
    fs.renameSync(live + '.new', live);
    await page.reload();
    // The browser checks the worker for updates a few seconds after the page asks.
    await waitFor(`the cache of build ${buildB} to replace ${buildA}`, 90000, async () => {
      const keys = await page.eval('caches.keys()');
      return keys.includes(`marimo-squad-${buildB}`) && !keys.includes(`marimo-squad-${buildA}`);
    });
    await page.reload();
    await waitForTitle(game, 'the new build');
    check(await page.eval(`document.documentElement.outerHTML.includes(${JSON.stringify(MARK_B)})`), 'the page is still the old build');
    await shot(page, 'new-build');
    noProblems('after the new build');

    console.log('web test: offline');
    await server.stop();
    phase = 'offline';
    await page.reload();
    p = await startFromTitle(game);
    await game.until('play, offline', 10000, (q) => q.inPlay);
    await musicSounding(game, ['play_busy', 'play_calm', 'play_intense'], 'offline');
    await shot(page, 'offline');
    noProblems('offline');
    server = await serveSite(live, server.port);

    console.log('web test: options the game refuses');
    phase = 'bad options';
    await page.navigate(`${url}?scene=NoSuchScene`);
    let st = await waitFor('the message for ?scene=NoSuchScene', BOOT_MS, async () => {
      const x = await game.pageState();
      return x && x.state === 'stopped' ? x : null;
    });
    check(/no scene named 'NoSuchScene'/.test(st.message || ''), `the game's own message is not shown: ${st.message}`);
    await shot(page, 'bad-scene');
    await page.navigate(`${url}?analytics-url=http://127.0.0.1:9/collect`);
    st = await waitFor('the message for an endpoint without ?dev', BOOT_MS, async () => {
      const x = await game.pageState();
      return x && x.state === 'stopped' ? x : null;
    });
    check(!st.moduleLoaded, 'an endpoint from the address bar started the game');
    check(/only together with \?dev/.test(st.message || ''), `no message for the endpoint: ${st.message}`);
    await shot(page, 'endpoint-refused');
    await page.navigate(`${url}?dev-stage=wipe`);
    st = await waitFor('the message for a development aid without ?dev', BOOT_MS, async () => {
      const x = await game.pageState();
      return x && x.state === 'stopped' ? x : null;
    });
    check(!st.moduleLoaded && /only together with \?dev/.test(st.message || ''), `?dev-stage without ?dev was not refused: ${st.message}`);
    // The operator's config.json names the endpoints; a development link may override one.
    const collector = 'http://127.0.0.1:9/collect';
    fs.writeFileSync(path.join(live, 'config.json'), JSON.stringify({ analyticsUrl: collector, reportUrl: `${collector}/crash` }));
    const argsOf = async (query) => {
      await page.navigate(`${url}${query}`);
      return waitFor(`the game's options for "${query}"`, BOOT_MS, () => page.eval('window.marimoPage && window.marimoPage.args'));
    };
    let args = await argsOf('?scene=Title');
    check(JSON.stringify(args) === JSON.stringify(['--scene', 'Title', '--analytics-url', collector, '--report-url', `${collector}/crash`]),
      `config.json's endpoints did not reach the game: ${args}`);
    args = await argsOf(`?dev&report-url=${encodeURIComponent(collector + '/dev')}`);
    check(JSON.stringify(args) === JSON.stringify(['--dev', '--report-url', `${collector}/dev`, '--analytics-url', collector]),
      `a development link's endpoint did not replace config.json's: ${args}`);
    fs.rmSync(path.join(live, 'config.json'));
    // Those runs were meant to fail; what they logged is not a fault.
    problems.length = 0;

    console.log('web test: one tab at a time');
    phase = 'second tab';
    const second = await openGame(browser, 'second tab');
    await second.page.navigate(url);
    const s = await waitFor('the second tab to say the game is open elsewhere', 15000, async () => {
      const st = await second.game.pageState();
      return st && st.state === 'waiting-for-tab' ? st : null;
    });
    check(!s.moduleLoaded, 'the second tab loaded the game anyway');
    check(/already open/.test(s.message || ''), `the second tab shows no clear message: ${s.message}`);
    await shot(second.page, 'second-tab');
    noProblems('with a second tab');
    // Last: with this Chromium, a tab closed through the protocol held up the first tab's
    // service-worker updates for a while.
    await browser.send('Target.closeTarget', { targetId: second.page.targetId });

    fs.writeFileSync(path.join(SHOTS, 'summary.json'), JSON.stringify(summary, null, 1) + '\n');
    console.log(`web test: passed (${summary.steps.length} screenshots in ${path.relative(ROOT, SHOTS)})`);
  } finally {
    await browser.close();
    await server.stop();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(`web test: FAILED in ${phase}: ${e.message}`);
  if (problems.length) console.error('  problems:\n    ' + problems.join('\n    '));
  if (recent.length) console.error('  the game\'s last lines:\n    ' + recent.join('\n    '));
  process.exit(1);
});
