// The game played through as a player on several phones, in headless Chromium with touch: the
// loading bar, the title, its settings, the tutorial, a drag, the first level-up offer, the
// pause menu, the game over (staged) and the page's message box, at 390 x 844 (pixel ratio 3), a small
// 360 x 640 (2), a tall 412 x 915 (2.6) and the first one turned to landscape. At every screen
// it measures each button a finger can press, on the page in CSS pixels: big enough for a
// thumb, inside the picture, not overlapping another. Screenshots go to build/web/phone-shots/
// to be looked at; the measures to build/web/phone-shots/tour.json.
//   node --experimental-websocket tests/web/phone-tour.mjs [SITE_DIR] [--only NAME]
import fs from 'node:fs';
import path from 'node:path';
import { Browser, ROOT, serveSite, waitFor } from './cdp.mjs';
import { Game } from './game.mjs';

const args = process.argv.slice(2);
const onlyAt = args.indexOf('--only');
const ONLY = onlyAt >= 0 ? args.splice(onlyAt, 2)[1] : null;
const SITE = path.resolve(args[0] || path.join(ROOT, 'build/web/site'));
const SHOTS = path.join(ROOT, 'build/web/phone-shots');
// A thumb's smallest comfortable target, in CSS pixels (about 7 mm on a phone).
const MIN_TARGET = 44;
const BOOT_MS = 30000;
const OFFER_MS = 120000;

const PHONES = [
  { name: 'phone-390x844', width: 390, height: 844, scale: 3 },
  { name: 'small-360x640', width: 360, height: 640, scale: 2 },
  { name: 'tall-412x915', width: 412, height: 915, scale: 2.6 },
  { name: 'landscape-844x390', width: 844, height: 390, scale: 3, landscape: true },
];

function check(ok, what) {
  if (!ok) throw new Error(what);
}

class Tour {
  constructor(phone, page, game) {
    this.phone = phone;
    this.page = page;
    this.game = game;
    this.step = 0;
    this.screens = [];
    this.faults = [];
  }

  // A screenshot and the measure of every button on it. A phone on its side shows the upright
  // picture small, with the line that asks to turn it; its buttons are not held to a thumb's size.
  async look(name) {
    const file = path.join(SHOTS, this.phone.name, `${String(++this.step).padStart(2, '0')}-${name}.png`);
    await this.page.screenshot(file);
    const screen = await this.game.screen();
    const box = await this.game.canvasBox();
    const css = box.width / box.w;  // CSS pixels per output pixel
    const buttons = (screen ? screen.buttons : []).map((b) => ({
      label: b.label,
      at: [Math.round(box.left + b.at[0] * css), Math.round(box.top + b.at[1] * css)],
      size: [Math.round(b.size[0] * css), Math.round(b.size[1] * css)],
    }));
    const turn = await this.page.eval(`getComputedStyle(document.getElementById('turn')).display !== 'none'`);
    if (turn !== !!this.phone.landscape) this.fault(name, turn ? 'an upright phone is asked to turn' : 'a phone on its side is not asked to turn');
    for (const b of buttons) {
      if (!this.phone.landscape && Math.min(...b.size) < MIN_TARGET) this.fault(name, `"${b.label}" is ${b.size.join(' x ')} CSS px, under ${MIN_TARGET}`);
      const half = [b.size[0] / 2, b.size[1] / 2];
      if (b.at[0] - half[0] < box.left - 1 || b.at[0] + half[0] > box.left + box.width + 1 ||
          b.at[1] - half[1] < box.top - 1 || b.at[1] + half[1] > box.top + box.height + 1) {
        this.fault(name, `"${b.label}" reaches outside the picture`);
      }
    }
    for (let i = 0; i < buttons.length; i++) {
      for (let j = i + 1; j < buttons.length; j++) {
        const a = buttons[i], b = buttons[j];
        if (Math.abs(a.at[0] - b.at[0]) * 2 < a.size[0] + b.size[0] - 2 && Math.abs(a.at[1] - b.at[1]) * 2 < a.size[1] + b.size[1] - 2) {
          this.fault(name, `"${a.label}" and "${b.label}" overlap`);
        }
      }
    }
    this.screens.push({ screen: name, shot: path.relative(ROOT, file), buttons });
    console.log(`  ${path.relative(ROOT, file)}: ${buttons.map((b) => `${b.label} ${b.size.join('x')}`).join(', ') || 'no buttons'}`);
  }

  fault(screen, what) {
    this.faults.push(`${screen}: ${what}`);
  }

  // The centre (output pixels) of the shown button whose label matches.
  async button(label) {
    const found = await waitFor(`a button "${label}"`, 10000, async () => {
      const screen = await this.game.screen();
      return screen && screen.buttons.find((b) => label.test(b.label));
    });
    return found.at;
  }
}

async function tour(server, phone) {
  const browser = await Browser.launch();
  try {
    const page = await browser.newPage();
    for (const domain of ['Runtime', 'Page', 'Network']) await page.send(`${domain}.enable`);
    await page.phone(phone);
    const game = new Game(page);
    const t = new Tour(phone, page, game);
    console.log(`${phone.name}:`);

    // A slow line, so the loading bar is there to be seen.
    await page.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 1.5e6, uploadThroughput: 1e5 });
    await page.navigate(server.url);
    await waitFor('the loading bar to move', 30000, () => page.eval(`(() => { const w = parseFloat(document.querySelector('#loading .fill').style.width);
      return w > 20 && w < 90; })()`));
    await t.look('loading');
    await page.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });

    let p = await game.until('the title', 60000, (q) => q.title && q.taps.start && q.frame >= 5);
    const box = await game.canvasBox();
    t.canvas = box;
    await game.frames(40);
    await t.look('title');

    await game.tap(await t.button(/^Settings$/));
    await game.frames(10);
    await t.look('settings');
    await game.tap(await t.button(/^Back$/));
    p = await game.until('the title again', 10000, (q) => q.title && q.taps.start);

    await game.tap(p.taps.start);
    p = await game.until('the tutorial', BOOT_MS, (q) => q.tutorial);
    await game.frames(10);
    await t.look('tutorial');
    for (let pages = 0; p.tutorial; pages++) {
      check(pages < 8, 'the tutorial did not end after 8 taps');
      const before = p.tutorialPage;
      await game.tap(p.taps.next);
      p = await game.until(`tutorial page ${before} to turn`, 10000, (q) => !q.tutorial || q.tutorialPage !== before);
    }
    p = await game.until('play', 10000, (q) => q.inPlay && q.timeScale > 0);

    const c = await game.canvasBox();
    const from = [c.left + c.width * 0.5, c.top + c.height * 0.62];
    await game.drag(from, [from[0] + c.width * 0.18, from[1] - c.height * 0.1]);
    await game.frames(20);
    await t.look('drag');
    await game.lift();

    p = await game.until('the first level-up offer', OFFER_MS, (q) => q.offer && q.offerReady && q.taps.cards.length > 0);
    await game.frames(10);
    await t.look('offer');
    await game.tap(p.taps.cards[0]);
    p = await game.until('the offer to close', 10000, (q) => !q.offer && q.timeScale > 0 && q.taps.pause);

    await game.tap(p.taps.pause);
    p = await game.until('the pause menu', 10000, (q) => q.pause);
    await game.frames(10);
    await t.look('pause');
    await game.tap(await t.button(/^Resume$/));
    p = await game.until('play after the pause menu', 10000, (q) => !q.pause && q.timeScale > 0);

    // A game over takes minutes of losing; the development stage's wipe shows its screen at once.
    await page.navigate(`${server.url}?dev&scene=MainScene&dev-stage=skip-tutorial,wipe`);
    p = await game.until('the game over', BOOT_MS, (q) => q.gameOver);
    await game.frames(120);
    await t.look('game-over');

    await page.navigate(`${server.url}?scene=NoSuchScene`);
    await waitFor('the message box', BOOT_MS, async () => {
      const st = await game.pageState();
      return st && st.state === 'stopped';
    });
    await t.look('message');
    return { phone, canvas: t.canvas, screens: t.screens, faults: t.faults };
  } finally {
    await browser.close();
  }
}

async function main() {
  check(fs.existsSync(path.join(SITE, 'index.html')), `no site at ${SITE}: run scripts/build-web-site`);
  const server = await serveSite(SITE);
  const results = [];
  try {
    for (const phone of PHONES) {
      if (ONLY && phone.name !== ONLY) continue;
      fs.rmSync(path.join(SHOTS, phone.name), { recursive: true, force: true });
      results.push(await tour(server, phone));
    }
  } finally {
    await server.stop();
  }
  fs.writeFileSync(path.join(SHOTS, 'tour.json'), JSON.stringify(results, null, 1) + '\n');
  const faults = results.flatMap((r) => r.faults.map((f) => `${r.phone.name}, ${f}`));
  if (faults.length) {
    console.error(`phone tour: ${faults.length} faults:\n  ${faults.join('\n  ')}`);
    process.exit(1);
  }
  console.log(`phone tour: passed (${results.length} phones, screenshots in ${path.relative(ROOT, SHOTS)})`);
}

main().catch((e) => {
  console.error(`phone tour: FAILED: ${e.message}`);
  process.exit(1);
});
