// The browser build in headless Chromium, as a player on a phone meets it:
// the page loads to the main menu, taps lead through the menus to a race, the
// on-screen pedal held with one finger while another steers moves the bike,
// the first tap starts the sound, and a value the game saved is still there
// after a reload. Screenshots go to DIR/test/; the measured figures are printed.
//
//   node tests/app/web/browser_test.mjs DIR   (./x web test)
import { spawn, execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { inflateSync } from 'node:zlib';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { chromium } = require('playwright-core');

const buildDir = resolve(process.argv[2] || 'build-web');
const shots = join(buildDir, 'test');
mkdirSync(shots, { recursive: true });
const results = [];
let failed = 0;

function check(name, ok, detail = '') {
  results.push({ name, ok });
  if (!ok) failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ' — ' + detail : ''}`);
}

// Chromium from PATH, or BERM_CHROMIUM.
function chromiumPath() {
  if (process.env.BERM_CHROMIUM) return process.env.BERM_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (set BERM_CHROMIUM)');
}

// The page's own server (tools/web/serve.mjs) on a free loopback port.
function serve() {
  return new Promise((ok, fail) => {
    const server = spawn(process.execPath, ['tools/web/serve.mjs', buildDir, '0'], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    server.stdout.on('data', (data) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(data));
      if (m) ok({ server, url: m[0] });
    });
    server.on('exit', (code) => fail(new Error('the server stopped: ' + code)));
  });
}

// Distinct colours in a PNG (8-bit RGB or RGBA, as Chromium writes them).
function distinctColours(png) {
  let pos = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (pos < png.length) {
    const length = png.readUInt32BE(pos);
    const type = png.toString('ascii', pos + 4, pos + 8);
    const data = png.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const rows = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? rows[y * stride + x - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rows[y * stride + x] = v & 255;
    }
  }
  const seen = new Set();
  for (let i = 0; i < rows.length; i += channels * 7)
    seen.add((rows[i] << 16) | (rows[i + 1] << 8) | rows[i + 2]);
  return seen.size;
}

const status = (page) => page.evaluate(() => window.bermStatus());

async function waitFor(page, what, predicate, timeout = 30000) {
  const start = Date.now();
  for (;;) {
    const s = await status(page);
    if (predicate(s)) return s;
    if (Date.now() - start > timeout)
      throw new Error(`timed out waiting for ${what} (scene '${s.scene}', buttons: ` +
        `${(s.buttons || []).map((b) => b.name).join(', ')})`);
    await page.waitForTimeout(50);
  }
}

// Until the game has drawn `n` more frames: what a tap or a key asked for has
// been taken in, whatever the machine's speed.
async function frames(page, n) {
  const from = (await status(page)).frame;
  return waitFor(page, `${n} frames`, (st) => st.frame >= from + n);
}

function button(s, name) {
  return (s.buttons || []).find((b) => b.name === name);
}

// A finger tap on the named button, once the game shows it; a full-screen ad
// that comes first (the game shows interstitials between screens) is closed.
async function tap(page, name, timeout = 30000) {
  const s = await waitFor(page, `the button ${name}`, (st) => button(st, name) || button(st, 'ad:X'),
    timeout);
  const close = button(s, 'ad:X');
  const b = close || button(s, name);
  await page.touchscreen.tap(b.x + b.w / 2, b.y + b.h / 2);
  if (close) {
    await frames(page, 3);
    return tap(page, name, timeout);
  }
  return b;
}

// One step through the menus: taps `name` until `reached` holds, closing any
// full-screen ad on the way (one may come up just as the button is tapped).
async function step(page, name, reached, timeout = 45000) {
  const start = Date.now();
  let tapped = 0;
  for (;;) {
    const s = await status(page);
    if (reached(s)) return s;
    const close = button(s, 'ad:X'), target = button(s, name);
    if (close) {
      await page.touchscreen.tap(close.x + close.w / 2, close.y + close.h / 2);
      await frames(page, 3);
    } else if (target && Date.now() - tapped > 2000) {
      await page.touchscreen.tap(target.x + target.w / 2, target.y + target.h / 2);
      tapped = Date.now();
    }
    if (Date.now() - start > timeout)
      throw new Error(`${name} did not lead on (scene '${s.scene}', buttons: ` +
        `${(s.buttons || []).map((b) => b.name).join(', ')})`);
    await page.waitForTimeout(100);
  }
}

// Until the main menu: consent given when asked, full-screen ads closed.
async function toMenu(page) {
  const start = Date.now();
  for (;;) {
    const s = await status(page);
    const consent = button(s, 'ad:Consent'), close = button(s, 'ad:X');
    if (s.scene === 'startMenu' && !consent && !close) return s;
    const target = consent || close;
    if (target) {
      await page.touchscreen.tap(target.x + target.w / 2, target.y + target.h / 2);
      await frames(page, 3);
    }
    if (Date.now() - start > 90000) throw new Error(`the main menu never came (scene '${s.scene}')`);
    await page.waitForTimeout(100);
  }
}

async function screenshot(page, name) {
  const png = await page.screenshot({ path: join(shots, name + '.png') });
  return distinctColours(png);
}

const { server, url } = await serve();
const args = [
  '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--disable-quic', '--no-first-run', '--disable-background-timer-throttling',
  '--disable-renderer-backgrounding',
];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args });
const measured = {};
try {
  const context = await browser.newContext({
    viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1, hasTouch: true,
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
    if (process.env.BERM_WEB_LOG) console.log('page: ' + m.text());
  });

  // ---- load: the game is up, then its own start-up leads to the main menu ----
  const audioState = () => page.evaluate(() =>
    Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none');
  await page.goto(url);
  const up = await waitFor(page, 'the first scene', (st) => st.scene !== '', 60000);
  measured.gameUpMs = Math.round(up.times[up.scene]);
  check('the game is up (its first scene drawn) within 5 s of the page load',
    measured.gameUpMs < 5000, `${measured.gameUpMs} ms`);
  check('the device is taken for a touch screen', up.touchScreen === true);
  const loadingGone = await page.evaluate(() =>
    getComputedStyle(document.getElementById('loading')).display === 'none');
  check('the loading bar is gone once the game shows', loadingGone);
  const size = await page.evaluate(() =>
    [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  check('the canvas fills the window', size[0] === 1280 && size[1] === 720, size.join('×'));
  // Headless Chromium lets a page play sound at once; a phone's browser holds
  // it until the first gesture, which the suspended context stands for here.
  await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext &&
    Module.SDL2.audioContext.state === 'running' && Module.SDL2.audioContext.suspend());
  await frames(page, 2);
  const soundBefore = await audioState();
  // The first visit asks for consent; the start-up's app-open ad is closed.
  const menu = await toMenu(page);
  const soundAfter = await audioState();
  check('sound waits for the first tap, then plays', soundBefore !== 'running' &&
    soundAfter === 'running', `${soundBefore} → ${soundAfter}`);
  measured.menuMs = Math.round(menu.times.startMenu);
  check('the main menu comes up after the game\'s own start-up', menu.scene === 'startMenu',
    `${measured.menuMs} ms after the page load`);
  await frames(page, 30); // the menu's panels have faded in
  check('the main menu is drawn (not blank)', (await screenshot(page, 'menu')) > 40);

  // A first run asks for the player's name: typed and submitted, it is saved.
  let s = await status(page);
  const named = !!button(s, 'NameInput');
  if (named) {
    await tap(page, 'NameInput');
    await frames(page, 2);
    await page.keyboard.type('Ada');
    await tap(page, 'SubmitNameButton'); // it can be pressed once a name is typed
    await waitFor(page, 'the name prompt to close', (st) => !button(st, 'NameInput'));
  }

  // ---- through the menus to a race ----
  await step(page, 'PlayButton', (st) => st.scene === 'ModeSelection');
  await step(page, 'RacingButton', (st) => button(st, 'QuickRaceButton'));
  await step(page, 'QuickRaceButton', (st) => st.scene === 'LevelSelection');
  await step(page, 'Level1Button', (st) => button(st, 'CurcuitButton')); // then the race type
  await step(page, 'CurcuitButton', (st) => st.scene === 'Race', 60000);
  check('taps lead from the menu to a race', true);
  // The starting grid, then the start lights; the controls are the player's
  // once the lights are over and the race clock runs.
  await step(page, '', (st) => button(st, 'StartButton'));
  await step(page, 'StartButton', (st) => !button(st, 'StartButton'));
  s = await waitFor(page, 'the end of the start lights',
    (st) => st.clockRunning && st.touchControls && button(st, 'touch:gas'));
  check('the on-screen riding controls are shown', s.touchControls === true);

  // ---- hold the pedal with one finger and steer with another ----
  const gas = button(s, 'touch:gas'), left = button(s, 'touch:left');
  const startPos = s.player;
  const cdp = await context.newCDPSession(page);
  const point = (b, id) => ({ x: b.x + b.w / 2, y: b.y + b.h / 2, id });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point(gas, 1)] });
  await waitFor(page, 'the bike to get going', (st) => st.player && st.player.speed > 1);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point(gas, 1), point(left, 2)] });
  await frames(page, 10);
  const steering = await status(page);
  if (process.env.BERM_WEB_LOG) console.log('steering: ' + JSON.stringify({ ...steering, buttons: undefined, prefs: undefined }));
  await frames(page, 30);
  check('the race is drawn (not blank)', (await screenshot(page, 'race')) > 40);
  // The frame rate of the race, the pedal still held: 90 frames against the wall clock.
  const f0 = await status(page), t0 = Date.now();
  const f1 = await frames(page, 90), t1 = Date.now();
  measured.raceFps = Math.round(((f1.frame - f0.frame) * 1000) / (t1 - t0) * 10) / 10;
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const endPos = f1.player;
  const moved = startPos && endPos ? Math.hypot(endPos.x - startPos.x, endPos.z - startPos.z) : 0;
  check('holding the on-screen pedal moves the bike', moved > 3, `${moved.toFixed(1)} m`);
  check('pedal and steering are held together', steering.player && Math.abs(steering.player.speed) > 0.5 &&
    (steering.buttons || []).some((b) => b.name === 'touch:left'));

  // ---- the save survives a reload ----
  s = await waitFor(page, 'the save copied to IndexedDB', (st) => st.saveCommits > 0 && st.saveSynced === st.saveCommits, 10000);
  const kept = s.prefs;
  const key = 'Player_Name' in kept ? 'Player_Name' : Object.keys(kept)[0];
  await page.reload();
  const again = await toMenu(page);
  check(`a saved value is still there after a reload (${key})`,
    key !== undefined && JSON.stringify(again.prefs[key]) === JSON.stringify(kept[key]),
    `${JSON.stringify(kept[key])} → ${JSON.stringify(again.prefs[key])}`);
  check('the name prompt is not asked again', !named || !button(again, 'NameInput'));
  check('no script errors on the page', errors.length === 0, errors.slice(0, 3).join(' | '));
  await context.close();
} catch (error) {
  check('the browser test ran to its end', false, String(error && error.stack || error));
} finally {
  await browser.close();
  server.kill();
}
writeFileSync(join(shots, 'measured.json'), JSON.stringify(measured, null, 2) + '\n');
console.log(`web: game up ${measured.gameUpMs} ms and main menu ${measured.menuMs} ms after the ` +
  `page load; race at 1280x720: ${measured.raceFps} frames per second`);
console.log(`${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
