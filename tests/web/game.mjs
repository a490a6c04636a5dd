// The game in a page, as the browser test and the benchmark see it: the probe the game
// answers (app/WebProbe.cpp), the canvas's place on the page, and a finger.
import { waitFor } from './cdp.mjs';

export class Game {
  constructor(page) {
    this.page = page;
  }

  probe() {
    return this.page.eval('window.marimoPage ? window.marimoPage.readProbe() : null');
  }

  // The buttons on screen (label, centre, size in output pixels) and the music's sources.
  screen() {
    return this.page.eval('window.marimoPage ? window.marimoPage.readScreen() : null');
  }

  pageState() {
    return this.page.eval(`(() => { const p = window.marimoPage; if (!p) return null;
      const m = document.getElementById('message');
      return { state: p.state, exitCode: p.exitCode, firstFrameAt: p.firstFrameAt, startedAt: p.startedAt,
               message: m.hidden ? null : m.innerText, moduleLoaded: !!window.Module,
               audio: p.audioContexts.map((c) => c.state), stderr: p.stderr.slice() }; })()`);
  }

  // Waits for a probe answer that `check` accepts; returns it.
  async until(what, ms, check) {
    return waitFor(what, ms, async () => {
      const p = await this.probe();
      return p && check(p) ? p : null;
    });
  }

  async frames(n, ms = 15000) {
    const start = (await this.until('the game to answer its probe', ms, () => true)).frame;
    return this.until(`${n} more frames after frame ${start}`, ms, (p) => p.frame >= start + n);
  }

  // Output pixels (what the probe reports) to CSS pixels on the page.
  async toPage([x, y]) {
    const c = await this.page.eval(`(() => { const c = document.getElementById('canvas'); const r = c.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height, w: c.width, h: c.height }; })()`);
    if (!c.w || !c.h) throw new Error('the canvas has no drawing buffer');
    return [c.left + (x * c.width) / c.w, c.top + (y * c.height) / c.h];
  }

  // CSS pixels on the page to output pixels.
  async toOutput([x, y]) {
    const c = await this.canvasBox();
    return [((x - c.left) * c.w) / c.width, ((y - c.top) * c.h) / c.height];
  }

  async canvasBox() {
    return this.page.eval(`(() => { const c = document.getElementById('canvas'); const r = c.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height, w: c.width, h: c.height,
               innerWidth, innerHeight, dpr: devicePixelRatio }; })()`);
  }

  // A finger down on the output pixel point, held a few frames, lifted.
  async tap(point) {
    const at = await this.toPage(point);
    await this.page.touch('touchStart', [at]);
    await this.frames(3);
    await this.page.touch('touchEnd', []);
    await this.frames(2);
  }

  // A finger down at `from` (CSS pixels), moved to `to` in `steps`, held there; not lifted.
  async drag(from, to, steps = 12) {
    await this.page.touch('touchStart', [from]);
    await this.frames(2);
    for (let i = 1; i <= steps; i++) {
      const t = i / steps;
      await this.page.touch('touchMove', [[from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t]]);
      await this.frames(1);
    }
  }

  lift() {
    return this.page.touch('touchEnd', []);
  }
}
