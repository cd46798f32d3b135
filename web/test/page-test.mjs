// The game's page in Debian's headless Chromium: the loading card, the title in colour, a
// new player's name typed and kept over a reload (IndexedDB), a day whose piece a click
// picks up, and no error in the console. Prints the time from navigation to the first
// title frame and a busy day's frame rate with the greedy bot playing in the page.
//
//   node web/test/page-test.mjs [BUILD_FOLDER]       (default build-web; make web-test)
//
// What the game does is read from its trace, which the page writes to the console when its
// address has ?trace; what the player sees is read from screenshots, kept in
// BUILD_FOLDER/web-test/.
import { chromium } from 'playwright-core';

import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const folder = path.resolve(process.argv[2] || 'build-web');
const shots = path.join(folder, 'web-test');
fs.mkdirSync(shots, { recursive: true });

// The frame is 800 x 600 and the window the same, so page pixels are game pixels.
const kWidth = 800;
const kHeight = 600;
// Loading the page's 20 MB of data and starting the game: generous for a loaded CI machine.
const kStartMs = 180000;
const kStepMs = 30000;
// How long the busy day is watched, after it has settled.
const kBusySettleMs = 3000;
const kBusyWatchMs = 10000;
// A selected piece is outlined in pure yellow, which nothing else on a day's screen is.
const isHalo = (r, g, b) => r > 230 && g > 220 && b < 60;
const kHaloPixels = 200;

// Windows of the game's interface files, in frame pixels (forms are centred in 800 x 600).
const kNameOk = { x: 170 + 130 + 100, y: 150 + 212 + 24 };       // WYourName_BOk
const kBeforeLevelPlay = { x: 160 + 140 + 100, y: 110 + 304 + 24 }; // WBeforeLevel_BPlay
// "Welcome, <player>" on the title's board.
const kWelcome = { x: 520, y: 210, width: 230, height: 40 };

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

// Every load is a full one: the time to the title includes the download.
function serve(root) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://page').pathname);
    const file = path.join(root, path.normalize(name).replace(/^([/\\]*\.\.)+/, ''));
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404);
        res.end();
        return;
      }
      res.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let passed = 0;
let failed = 0;
function check(ok, what, detail = '') {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  return ok;
}

// The console of one page: every message, the trace lines among them.
class Console {
  constructor(page) {
    this.messages = [];
    this.trace = [];
    this.waiters = [];
    page.on('console', (m) => this.add(m.type(), m.text()));
    page.on('pageerror', (e) => this.add('error', 'uncaught: ' + e.message));
  }
  add(type, text) {
    const at = performance.now();
    this.messages.push({ type, text, at });
    const m = /^(\d+) (\S+)(?: (.*))?$/.exec(text);
    if (type === 'log' && m) this.trace.push({ frame: Number(m[1]), kind: m[2], detail: m[3] || '', at });
    for (const w of [...this.waiters]) w();
  }
  errors() {
    return this.messages.filter((m) => m.type === 'error');
  }
  find(kind, detail, from = 0) {
    return this.trace.slice(from).find((t) => t.kind === kind && (detail === undefined || t.detail === detail));
  }
  // The first trace line of that kind and detail from line `from` on.
  wait(kind, detail, timeoutMs, from = 0) {
    return new Promise((resolve, reject) => {
      const done = () => {
        const hit = this.find(kind, detail, from);
        if (!hit) return false;
        clearTimeout(timer);
        this.waiters = this.waiters.filter((w) => w !== done);
        resolve(hit);
        return true;
      };
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== done);
        reject(new Error(`no "${kind} ${detail ?? ''}" in the trace within ${timeoutMs} ms`));
      }, timeoutMs);
      this.waiters.push(done);
      done();
    });
  }
}

// Pixel statistics of a PNG, decoded by the browser itself.
async function pixels(helper, png, area) {
  return helper.evaluate(
    async ({ data, area }) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + data;
      await img.decode();
      const canvas = document.createElement('canvas');
      canvas.width = img.width;
      canvas.height = img.height;
      const g = canvas.getContext('2d');
      g.drawImage(img, 0, 0);
      const a = area || { x: 0, y: 0, width: img.width, height: img.height };
      return Array.from(g.getImageData(a.x, a.y, a.width, a.height).data);
    },
    { data: png.toString('base64'), area },
  );
}

function colourStats(rgba) {
  let saturated = 0;
  let halo = 0;
  const colours = new Set();
  for (let i = 0; i < rgba.length; i += 4) {
    const [r, g, b] = [rgba[i], rgba[i + 1], rgba[i + 2]];
    if (Math.max(r, g, b) - Math.min(r, g, b) > 60) saturated++;
    if (isHalo(r, g, b)) halo++;
    colours.add((r >> 3) * 1024 + (g >> 3) * 32 + (b >> 3));
  }
  return { saturated: saturated / (rgba.length / 4), halo, colours: colours.size };
}

function sameShare(a, b) {
  let same = 0;
  for (let i = 0; i < a.length; i += 4)
    if (Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]) < 24) same++;
  return same / (a.length / 4);
}

async function shot(page, name) {
  const png = await page.screenshot({ path: path.join(shots, name) });
  return png;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function storedAfter(page, syncs) {
  await page.waitForFunction(
    (n) => Module.glimmoraStorage && Module.glimmoraStorage.syncs > n && !Module.glimmoraStorage.syncing,
    syncs,
    { timeout: kStepMs },
  );
}

async function main() {
  const server = await serve(folder);
  const base = `http://127.0.0.1:${server.address().port}/glimmora.html`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'glimmora-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    viewport: { width: kWidth, height: kHeight },
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  const helper = await context.newPage();
  const page = await context.newPage();
  const pageConsole = new Console(page);
  const figures = {};
  try {
    // The loading card, held on screen by holding back the data until it is photographed.
    let release;
    const held = new Promise((r) => (release = r));
    await page.route('**/glimmora.data', async (route) => {
      await held;
      await route.continue();
    });
    await page.goto(base + '?trace', { waitUntil: 'domcontentloaded' });
    await page.waitForSelector('#card:not(.hidden)', { timeout: kStepMs });
    await shot(page, 'loading.png');
    const cardText = await page.textContent('#card');
    check(/Glimmora/.test(cardText) && /Loading/.test(cardText), 'the loading card shows while the data loads', cardText.trim().replace(/\s+/g, ' '));
    release();

    // The title, in colour, then the question for a first player's name.
    await pageConsole.wait('mode', 'smTitle', kStartMs);
    await pageConsole.wait('show', 'WYourName', kStepMs);
    await sleep(500);
    const title = colourStats(await pixels(helper, await shot(page, 'title.png')));
    check(title.saturated > 0.2 && title.colours > 500, 'the title is drawn in colour',
      `${(100 * title.saturated).toFixed(0)}% saturated pixels, ${title.colours} colours`);
    check(await page.evaluate(() => document.getElementById('card').classList.contains('hidden')), 'the loading card is gone');

    // A name typed at the keyboard and OK clicked: the players' file is saved and stored.
    const syncs = await page.evaluate(() => Module.glimmoraStorage.syncs);
    await page.keyboard.type('Ada', { delay: 80 });
    await sleep(400);
    await shot(page, 'name.png');
    const marker = pageConsole.trace.length;
    await page.mouse.click(kNameOk.x, kNameOk.y);
    await pageConsole.wait('save', 'players.dat', kStepMs, marker);
    await pageConsole.wait('hide', 'WYourName', kStepMs, marker);
    await storedAfter(page, syncs);
    check(true, 'OK saves the players file and the page stores it in IndexedDB');
    await sleep(1000);
    const welcome = await pixels(helper, await shot(page, 'welcome.png'), kWelcome);

    // A reload finds the same player: no question for a name, the same welcome.
    const reloadConsole = new Console(page);
    const navigated = performance.now();
    await page.reload({ waitUntil: 'domcontentloaded' });
    const titled = await reloadConsole.wait('mode', 'smTitle', kStartMs);
    figures.titleMs = titled.at - navigated;
    await sleep(3000);
    check(!reloadConsole.find('show', 'WYourName'), 'after a reload the title asks no name');
    const kept = await page.evaluate(() => Module.FS.analyzePath('/libsdl/Orvanta/Glimmora/players.dat').exists);
    check(kept, "after a reload the players file is in the player's folder");
    const welcomeAgain = await pixels(helper, await shot(page, 'reload.png'), kWelcome);
    const same = sameShare(welcome, welcomeAgain);
    check(same > 0.9, 'after a reload the title welcomes the same player', `${(100 * same).toFixed(0)}% of the welcome alike`);
    for (const c of [pageConsole, reloadConsole]) {
      const errors = c.errors();
      check(errors.length === 0, 'no error in the console', errors.map((e) => e.text).join(' | '));
    }
    // One game at a time: the pages would share the machine's time.
    await page.close();

    // A day: its window's Play, then clicks along the upper belt until one takes a piece.
    const dayPage = await context.newPage();
    const dayConsole = new Console(dayPage);
    await dayPage.goto(base + '?trace&level=1,2', { waitUntil: 'domcontentloaded' });
    await dayConsole.wait('show', 'WBeforeLevel', kStartMs);
    await sleep(500);
    await dayPage.mouse.click(kBeforeLevelPlay.x, kBeforeLevelPlay.y);
    await dayConsole.wait('mode', 'smLevel', kStepMs);
    await sleep(1500);
    let picked = null;
    for (let round = 0; round < 3 && !picked; round++) {
      for (let x = 60; x <= 620 && !picked; x += 28) {
        await dayPage.mouse.click(x, 190);
        await sleep(120);
        const png = await dayPage.screenshot();
        if (colourStats(await pixels(helper, png)).halo > kHaloPixels) {
          picked = { x, y: 190 };
          fs.writeFileSync(path.join(shots, 'day.png'), png);
        }
      }
    }
    check(picked !== null, 'a click on the belt picks up a piece (its outline shows)', picked ? `at ${picked.x},${picked.y}` : '');
    const dayErrors = dayConsole.errors();
    check(dayErrors.length === 0, 'no error in the console on a day', dayErrors.map((e) => e.text).join(' | '));
    await dayPage.close();

    // A busy day with the greedy bot playing: frames of the browser's loop and the time
    // each frame of the game takes.
    const busyPage = await context.newPage();
    const busyConsole = new Console(busyPage);
    await busyPage.addInitScript(() => {
      window.glimmoraFrames = { count: 0, busyMs: [] };
    });
    await busyPage.goto(base + '?trace&bot=greedy&level=1,2', { waitUntil: 'domcontentloaded' });
    await busyConsole.wait('mode', 'smLevel', kStartMs);
    await busyPage.evaluate(() => {
      let started = 0;
      Module.preMainLoop = () => { started = performance.now(); };
      Module.postMainLoop = () => {
        window.glimmoraFrames.count++;
        window.glimmoraFrames.busyMs.push(performance.now() - started);
      };
    });
    await sleep(kBusySettleMs);
    const before = await busyPage.evaluate(() => ({ count: window.glimmoraFrames.count, at: performance.now(), n: window.glimmoraFrames.busyMs.length }));
    await sleep(kBusyWatchMs);
    const after = await busyPage.evaluate((n) => ({
      count: window.glimmoraFrames.count,
      at: performance.now(),
      busy: window.glimmoraFrames.busyMs.slice(n),
    }), before.n);
    await shot(busyPage, 'busy.png');
    figures.fps = (1000 * (after.count - before.count)) / (after.at - before.at);
    const busy = after.busy.sort((a, b) => a - b);
    figures.frameMs = busy.reduce((s, v) => s + v, 0) / Math.max(1, busy.length);
    figures.frameMs95 = busy[Math.floor(busy.length * 0.95)] || 0;
    check(figures.fps > 10, 'the busy day keeps running', `${figures.fps.toFixed(1)} frames per second`);
    const busyErrors = busyConsole.errors();
    check(busyErrors.length === 0, 'no error in the console on the busy day', busyErrors.map((e) => e.text).join(' | '));
    await busyPage.close();
  } catch (e) {
    check(false, 'the page test ran to its end', e.message);
  } finally {
    await context.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  if (figures.titleMs !== undefined) console.log(`web-test: navigation to the first title frame: ${(figures.titleMs / 1000).toFixed(2)} s`);
  if (figures.fps !== undefined)
    console.log(`web-test: busy day (greedy bot, day 1,2): ${figures.fps.toFixed(1)} frames per second, ` +
      `a frame's work ${figures.frameMs.toFixed(2)} ms on average, ${figures.frameMs95.toFixed(2)} ms at the 95th percentile`);
  console.log(`web-test: screenshots in ${shots}`);
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed === 0 && passed > 0 ? 0 : 1;
}

await main();
