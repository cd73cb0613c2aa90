// The page in Debian's chromium, headless, served from 127.0.0.1.
//
//   node web_test.mjs CASE SITE PICTURES [SCREENSHOT]
//
// SITE: the folder that make web writes; PICTURES: what torvenhald-test-pictures
// wrote (the font sheet, the expected board in placement and in battle).
// CASE is one of the cases below; `screenshot` writes the page of a battle
// in progress as a PNG to SCREENSHOT, for the README.
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { writeSite } from '../../tools/web_site.mjs';
import {
  BattleLegend, Blue, Cols, GlyphHit, GlyphMiss, PlacementLegend, Rows, Height, LightBlue, LightRed, Lost, Width, Won, Yellow, ScreenReader,
  canvasPixels, cellCentre, compareMasked, decodePng, fail, fontsOf, loadFont, Monospaces, openPage, readNetpbm,
  rgbAt, runCase, waitFor, GridTop, ComputerGridLeft, Palette, White,
} from './lib.mjs';
import { Policy } from './serve.mjs';

const ServiceWorker = fileURLToPath(new URL('../../src/frontends/web/service_worker.js', import.meta.url));

const [name, site, pictures, screenshotPath] = process.argv.slice(2);
if (!name || !site || !pictures) {
  console.error('usage: node web_test.mjs CASE SITE PICTURES [SCREENSHOT]');
  process.exit(2);
}
const font = loadFont(join(pictures, 'font.ppm'));
const expected = which => ({
  picture: readNetpbm(join(pictures, `${which}.ppm`)),
  mask: readNetpbm(join(pictures, `${which}-mask.pgm`)),
});

// The page loaded, its first picture drawn, the placement on screen; the
// test's SCRIPTS, if any, run in front of the page's own.
async function load(options, scripts = []) {
  const session = await openPage(site, options);
  const reader = new ScreenReader(session.page, font);
  try {
    for (const script of scripts) await session.page.addInitScript(script);
    await session.page.goto(session.url);
    await waitFor(reader, 'the placement legend', () => reader.has(PlacementLegend));
  } catch (error) {
    await session.close();
    throw error;
  }
  return { ...session, reader };
}

// BODY(session) on the page loaded under each monospace font in turn, each
// checked to be the font that the line of keys is drawn in: the page's
// layout must not hang on the machine's choice.
async function underEachMonospace(body) {
  for (const monospace of Monospaces) {
    const session = await load({ monospace });
    try {
      const fonts = await fontsOf(session.page, 'bar');
      if (fonts[0] !== monospace)
        fail(`the line of keys is drawn in ${fonts.join(', ')}, not ${monospace}: is it installed?`);
      console.log(`monospace: ${monospace}`);
      await body(session);
    } finally {
      await session.close();
    }
  }
}

function noProblems(session) {
  if (session.problems.length > 0) fail(session.problems.join('\n'));
}

// Keys one after another, each a press of its own: the browser marks its
// repeats, and the page counts every press however quick.
async function typeKeys(page, keys) {
  for (const key of keys) await page.keyboard.press(key);
}

// ---- The sound: the cues the page schedules, as it marks them.

// AudioContexts made by the page, counted from before its scripts run; the
// last one in window.__audioContext.
function countAudioContexts() {
  window.__audioContexts = 0;
  const Real = window.AudioContext;
  if (typeof Real === 'function')
    window.AudioContext = class extends Real {
      constructor(...args) {
        super(...args);
        window.__audioContexts += 1;
        window.__audioContext = this;
      }
    };
}

const scheduledCues = page =>
  page.evaluate(() => performance.getEntriesByName('torvenhald-sound').map(entry => entry.detail));

// The name of the table's cue that these scheduled tones play, or null: the
// same frequencies, each as long as the table says, with its silences.
function cueOf(table, scheduled) {
  for (const [name, tones] of Object.entries(table.cues)) {
    const start = scheduled[0]?.start ?? 0;
    let at = 0, i = 0, same = true;
    for (const [hertz, units] of tones) {
      const ms = units * 25;
      if (hertz > 0) {
        const tone = scheduled[i++];
        same &&= tone !== undefined && tone.hertz === hertz &&
          Math.abs((tone.start - start) * 1000 - at) < 0.01 && Math.abs((tone.end - tone.start) * 1000 - ms) < 0.01;
      }
      at += ms;
    }
    if (same && i === scheduled.length) return name;
  }
  return null;
}

async function startBattle(session) {
  await session.page.keyboard.press('End');
  await waitFor(session.reader, 'the battle legend', () => session.reader.has(BattleLegend));
}

// Waits for the pictures to match the expected board at every fixed pixel.
async function matchesBoard(session, which) {
  const { picture, mask } = expected(which);
  let difference = null;
  await waitFor(session.reader, `the ${which} board, pixel for pixel`, async () => {
    difference = compareMasked(await canvasPixels(session.page), picture, mask);
    return difference.count === 0;
  }).catch(error => fail(`${difference.count} pixels differ, first at ${difference.first}\n${error.message}`));
}

// After the viewport changes, the page lays the picture out again on its
// resize event, which a busy machine may deliver late: waits (a minute at
// most) for the screen to stand where the area's new size puts it, as large
// as fits at a whole scale and centred, or at scale 1 from the top left when
// nothing fits. The checks that follow judge what it then shows.
async function waitForLayout(page) {
  await page.waitForFunction(([w, h]) => {
    const ratio = window.devicePixelRatio;
    const area = document.getElementById('area').getBoundingClientRect();
    const screen = document.getElementById('screen').getBoundingClientRect();
    const k = Math.max(1, Math.min(Math.floor((area.width * ratio) / w), Math.floor((area.height * ratio) / h)));
    const near = (a, b) => Math.abs(a - b) < 1 / 16;
    return near(screen.width * ratio, k * w) && near(screen.height * ratio, k * h) &&
           near((screen.x - area.x) * ratio, Math.max(0, Math.round((area.width * ratio - k * w) / 2))) &&
           near((screen.y - area.y) * ratio, Math.max(0, Math.round((area.height * ratio - k * h) / 2)));
  }, [Width, 1.2 * Height], { timeout: 60000 }).catch(() => {});
}

// The screen as the page shows it, in device pixels of the area as the page
// measures it (its box, times the device pixel ratio, which is under 2
// here): whole screen pixels k wide and 1.2 k tall, as large as fits, on
// whole device pixels, centred to the device pixel, inside the area. Then a
// screenshot of the canvas, each machine pixel sampled at its centre,
// against the canvas's own pixels.
async function checkShownScreen(session) {
  const { page } = session;
  const box = await page.locator('#screen').boundingBox();
  const at = await page.evaluate(() => {
    const ratio = window.devicePixelRatio;
    const area = document.getElementById('area').getBoundingClientRect();
    const screen = document.getElementById('screen').getBoundingClientRect();
    return {
      ratio,
      area: { width: area.width * ratio, height: area.height * ratio },
      x: (screen.x - area.x) * ratio, y: (screen.y - area.y) * ratio,
      width: screen.width * ratio, height: screen.height * ratio,
    };
  });
  // Layout keeps 1/64 of a CSS pixel.
  const same = (a, b) => Math.abs(a - b) < 1 / 16;
  // Integers throughout: 1.2 k rows of 200 are 6 k / 5 of them.
  const k = Math.max(1, Math.min(Math.floor(at.area.width / Width), Math.floor((5 * at.area.height) / (6 * Height))));
  const width = k * Width, height = (6 * k * Height) / 5;
  const where = `the screen at ${at.x}, ${at.y}, ${at.width} x ${at.height} device pixels in an area of ` +
                `${at.area.width} x ${at.area.height} at ratio ${at.ratio}`;
  if (!same(at.width, width) || !same(at.height, height)) fail(`not at scale ${k}: ${where}`);
  if (!same(at.x, Math.round(at.x)) || !same(at.y, Math.round(at.y))) fail(`not on whole device pixels: ${where}`);
  const left = Math.round(at.x), top = Math.round(at.y);
  const right = at.area.width - left - width, bottom = at.area.height - top - height;
  if (Math.abs(left - right) > 1 || Math.abs(top - bottom) > 1)
    fail(`not centred to the device pixel: ${left} ${right} ${top} ${bottom}; ${where}`);
  if (left < 0 || top < 0 || right < -1 / 16 || bottom < -1 / 16) fail(`outside the area: ${where}`);

  // The blink may change a cell while the screenshot is taken: only the
  // cells that no picture changed meanwhile count, and most of them must.
  // A busy machine may also take the screenshot before the browser has
  // painted a new size: the picture must show as drawn before the wait ends.
  const { reader } = session;
  let shown = null, wrong = 0, first = null;
  const waited = waitFor(reader, 'a screenshot showing the picture as drawn', async () => {
    const from = reader.pictures.length;
    const canvas = await canvasPixels(page);
    shown = decodePng(await page.screenshot({ clip: box }));
    await reader.update();
    const moved = new Set(reader.pictures.slice(from).flatMap(picture => picture.changed));
    if (moved.size > 0.1 * Rows * Cols) return false;
    wrong = 0;
    first = null;
    for (let y = 0; y < Height; ++y)
      for (let x = 0; x < Width; ++x) {
        if (moved.has(Math.floor(y / 8) * Cols + Math.floor(x / 8))) continue;
        const sx = Math.floor((x + 0.5) * k), sy = Math.floor(((y + 0.5) * height) / Height);
        const got = rgbAt(shown, sx, sy), want = rgbAt(canvas, x, y);
        if (got !== want) {
          ++wrong;
          first ??= `${x},${y}: shown ${got.toString(16)}, drawn ${want.toString(16)}`;
        }
      }
    return wrong === 0;
  });
  await waited.catch(error => {
    if (wrong > 0) fail(`${wrong} machine pixels shown otherwise than drawn, first at ${first}`);
    throw error;
  });
  // Crisp: inside a machine pixel's block, every screen pixel the same.
  for (let x = 0; x + 1 < shown.width; ++x)
    if (Math.floor(x / k) === Math.floor((x + 1) / k))
      for (let y = 0; y < shown.height; ++y)
        if (rgbAt(shown, x, y) !== rgbAt(shown, x + 1, y)) fail(`smoothed at screen pixel ${x},${y}`);
}

// A tap at cell (x, y) of the computer's grid moves the cursor there, with no
// shot and no flash; a second tap there fires.
async function tapAimsThenFires(session, x, y) {
  const { page, reader } = session;
  const point = await cellCentre(page, GridTop + y, ComputerGridLeft + x);
  const from = reader.pictures.length;
  await page.touchscreen.tap(point.x, point.y);
  await waitFor(reader, `the cursor at (${x}, ${y})`, () => reader.cursor()?.x === x && reader.cursor()?.y === y);
  // A blink and a half on: a shot would have flashed by now.
  const seen = reader.pictures.length;
  await waitFor(reader, 'three pictures more', () => reader.pictures.length >= seen + 3);
  if (reader.shotAt(x, y)) fail(`the first tap fired at (${x}, ${y})`);
  const flashed = reader.pictures.slice(from).find(p => p.background !== Blue);
  if (flashed) fail(`the first tap flashed the background ${flashed.background.toString(16)}`);
  await page.touchscreen.tap(point.x, point.y);
  await waitFor(reader, `a mark at (${x}, ${y}) after the second tap`, () => reader.shotAt(x, y));
}

// Whether a box (a playwright bounding box) lies inside the page's viewport.
function inside(box, size) {
  return box && box.x >= 0 && box.y >= 0 && box.x + box.width <= size.width + 0.01 &&
         box.y + box.height <= size.height + 0.01;
}

// On a phone: the picture fills the limiting side of its area to 95 % or
// more, centred, 4 : 3; a screenshot of it shows only palette colours; the
// keys and the calm box lie on the page, wrapped as it needs.
async function checkPhoneScreen(session, size, ratio) {
  const { page, reader } = session;
  const box = await page.locator('#screen').boundingBox();
  const area = await page.locator('#area').boundingBox();
  const fill = Math.max(box.width / area.width, box.height / area.height);
  const pageShare = (box.width * box.height) / (size.width * size.height);
  console.log(`phone ${size.width} x ${size.height} at ${ratio}: picture ${box.width.toFixed(2)} x ` +
              `${box.height.toFixed(2)} CSS pixels, ${(100 * fill).toFixed(1)} % of the limiting side, ` +
              `${(100 * pageShare).toFixed(1)} % of the page`);
  if (fill < 0.95) fail(`the picture fills ${(100 * fill).toFixed(1)} % of its area's limiting side`);
  if (box.width > area.width + 0.01 || box.height > area.height + 0.01) fail('the picture overflows its area');
  if (Math.abs(box.width * 3 - box.height * 4) > 4 / ratio) fail(`not 4 : 3: ${box.width} x ${box.height}`);
  const left = box.x - area.x, right = area.x + area.width - box.x - box.width;
  const top = box.y - area.y, bottom = area.y + area.height - box.y - box.height;
  if (Math.abs(left - right) > 1 / ratio + 0.01 || Math.abs(top - bottom) > 1 / ratio + 0.01)
    fail(`not centred: ${left} ${right} ${top} ${bottom}`);
  await reader.update();
  const shot = decodePng(await page.screenshot({ clip: box }));
  if (Math.abs(shot.width - box.width * ratio) > 1) fail(`a screenshot of ${shot.width} device pixels`);
  const palette = new Set(Palette);
  let others = 0, first = null;
  for (let y = 0; y < shot.height; ++y)
    for (let x = 0; x < shot.width; ++x) {
      const colour = rgbAt(shot, x, y);
      if (palette.has(colour)) continue;
      ++others;
      first ??= `${x},${y}: ${colour.toString(16)}`;
    }
  if (others > 0) fail(`${others} device pixels of no palette colour (blurred), first at ${first}`);
  const labels = await page.locator('#bar label').all();
  for (const [what, locator] of [['#keys', page.locator('#keys')], ['#touch', page.locator('#touch')],
                                 ...labels.map((label, i) => [`box ${i + 1}`, label])]) {
    const shown = await locator.boundingBox();
    if (!inside(shown, size)) fail(`${what} leaves the page: ${JSON.stringify(shown)} on ${size.width} x ${size.height}`);
  }
  const bar = await page.evaluate(() => {
    const bar = document.getElementById('bar');
    return { scroll: bar.scrollWidth, client: bar.clientWidth };
  });
  if (bar.scroll > bar.client) fail(`the line of keys is cut: ${bar.scroll} > ${bar.client} pixels`);
}

// A copy of the site in a folder of its own, for a case that changes it.
function copySite() {
  const copy = mkdtempSync(join(process.cwd(), 'torvenhald-site-'));
  cpSync(site, copy, { recursive: true });
  return copy;
}

// The module's files as gzip -9 sends them, in bytes.
function gzipSize(file) {
  return gzipSync(readFileSync(join(site, file)), { level: 9 }).length;
}

const Cases = {
  // The page loads with no error, draws its first picture, requests nothing
  // of another host, and shows the board as the renderer draws it.
  async load() {
    await underEachMonospace(async session => {
      await matchesBoard(session, 'placement');
      await checkShownScreen(session);
      const { page } = session;
      const firstPicture = await page.evaluate(() => {
        const mark = performance.getEntriesByName('torvenhald-first-picture')[0];
        return mark ? mark.startTime : null;
      });
      // The keys in one line below the screen, whole at this width.
      const bar = await page.evaluate(() => {
        const bar = document.getElementById('bar');
        return { scroll: bar.scrollWidth, client: bar.clientWidth, text: bar.textContent };
      });
      if (bar.scroll > bar.client) fail(`the line of keys is cut: ${bar.scroll} > ${bar.client} pixels`);
      if (!/Esc/.test(bar.text) || !/calm/.test(bar.text)) fail(`the line below the screen: ${bar.text}`);
      const sizes = {};
      for (const file of ['torvenhald.js', 'torvenhald.wasm', 'index.html', 'page.js', 'page.css',
                          'manifest.webmanifest', 'sw.js', 'torvenhald-wasm.js']) {
        const bytes = readFileSync(join(site, file));
        sizes[file] = { bytes: statSync(join(site, file)).size, gzip: gzipSync(bytes, { level: 9 }).length };
      }
      const scripts = sizes['torvenhald.js'].gzip + sizes['torvenhald.wasm'].gzip;
      console.log(`first_picture_ms ${firstPicture?.toFixed(0)} (target under 500)`);
      for (const [file, size] of Object.entries(sizes))
        console.log(`size ${file} ${size.bytes} bytes, ${size.gzip} gzip`);
      console.log(`size js+wasm ${scripts} gzip (target under 150000)`);
      const ownFiles = ['index.html', 'page.js', 'page.css'].reduce((sum, file) => sum + sizes[file].gzip, 0);
      console.log(`size page served ${ownFiles + scripts} gzip, from disk ${ownFiles + sizes['torvenhald.js'].gzip + sizes['torvenhald-wasm.js'].gzip}`);
      console.log(`requests ${session.server.requests.join(' ')}`);
      noProblems(session);
    });
  },

  // End starts the battle: the board equals the renderer's, pixel for pixel,
  // at every size of the page; the game's keys are its own, the others the
  // browser's.
  async battle() {
    await underEachMonospace(async session => {
      const { page } = session;
      await startBattle(session);
      await page.evaluate(() => {
        window.__keys = [];
        window.addEventListener('keydown', event => window.__keys.push(`${event.key} ${event.defaultPrevented}`));
      });
      await typeKeys(page, ['ArrowUp', 'ArrowDown', 'Tab']);
      const keys = await page.evaluate(() => window.__keys.join(', '));
      if (keys !== 'ArrowUp true, ArrowDown true, Tab false') fail(`keys taken from the browser: ${keys}`);
      await matchesBoard(session, 'battle');
      await checkShownScreen(session);
      for (const size of [{ width: 700, height: 560 }, { width: 2000, height: 1100 }]) {
        await page.setViewportSize(size);
        await waitForLayout(page);
        await checkShownScreen(session);
      }
      // Too small for the picture: at scale 1 from the top left, cut off.
      await page.setViewportSize({ width: 300, height: 200 });
      await waitForLayout(page);
      const box = await page.locator('#screen').boundingBox();
      const area = await page.locator('#area').boundingBox();
      if (box.x !== area.x || box.y !== area.y || box.width !== Width || box.height !== 1.2 * Height)
        fail(`on a page too small: ${JSON.stringify(box)} in ${JSON.stringify(area)}`);
      noProblems(session);
    });
  },

  // A click on the computer's grid fires there: a mark, and a flash.
  async click() {
    const session = await load();
    try {
      await startBattle(session);
      const { page, reader } = session;
      const [x, y] = [3, 7];
      const from = reader.pictures.length;
      const point = await cellCentre(page, GridTop + y, ComputerGridLeft + x);
      await page.mouse.click(point.x, point.y);
      await waitFor(reader, `a mark at (${x}, ${y})`, () => reader.shotAt(x, y));
      const flashes = reader.pictures.slice(from).filter(p => [LightBlue, LightRed, Yellow].includes(p.background));
      if (flashes.length === 0) fail('the shot did not flash the background');
      await waitFor(reader, 'the blue background back', () => reader.background === Blue);
      noProblems(session);
    } finally {
      await session.close();
    }
  },

  // A tap on the computer's grid takes the cursor there and fires nothing; a
  // second tap there fires.
  async tap() {
    const session = await load({ hasTouch: true });
    try {
      await startBattle(session);
      await tapAimsThenFires(session, 8, 2);
      noProblems(session);
    } finally {
      await session.close();
    }
  },

  // The calm box is remembered by the page and reaches the game: a shot
  // leaves the background as it is.
  async calm() {
    const session = await load();
    try {
      const { page } = session;
      await page.locator('#calm').check();
      const stored = await page.evaluate(() => localStorage.getItem('torvenhald.calm'));
      if (stored !== '1') fail(`the page stored ${stored} for the ticked box`);
      session.reader = new ScreenReader(page, font);
      await page.reload();
      await waitFor(session.reader, 'the placement after a reload', () => session.reader.has(PlacementLegend));
      if (!(await page.locator('#calm').isChecked())) fail('the calm box was forgotten by a reload');
      await startBattle(session);
      const { reader } = session;
      const from = reader.pictures.length;
      await page.keyboard.press('Space');
      await waitFor(reader, 'a mark at (5, 5)', () => reader.shotAt(5, 5));
      await waitFor(reader, 'the cursor back', () => reader.cursor() !== null);
      const changed = reader.pictures.slice(from).filter(p => p.background !== Blue);
      if (changed.length > 0) fail(`the background turned ${changed[0].background.toString(16)} in calm mode`);
      noProblems(session);
    } finally {
      await session.close();
    }
  },

  // The cues scheduled are the table's: none and no audio before the first
  // key; the random fleet's, then the player's shot and the computer's
  // answers, one after another; none once the Sound box is off, which a
  // reload remembers.
  async sound() {
    const table = JSON.parse(execFileSync(process.env.SOUND_TABLE, { encoding: 'utf8' }));
    const session = await load(undefined, [countAudioContexts]);
    try {
      const { page, reader } = session;
      if (!(await page.locator('#sound').isChecked())) fail('the Sound box is off at first');
      const contexts = () => page.evaluate(() => window.__audioContexts);
      if ((await contexts()) !== 0) fail('the page made an AudioContext before any key');
      if ((await scheduledCues(page)).length !== 0) fail('a cue before any key');
      await startBattle(session);
      await waitFor(reader, 'the random fleet\'s cue', async () => (await scheduledCues(page)).length > 0);
      if ((await contexts()) !== 1) fail(`${await contexts()} AudioContexts after the first key`);
      const state = await page.evaluate(() => navigator.userActivation.hasBeenActive);
      if (!state) fail('the page saw no user activation');
      await page.keyboard.press('Space');
      await waitFor(reader, 'a mark at (5, 5)', () => reader.shotAt(5, 5));
      const hit = reader.cell(GridTop + 5, ComputerGridLeft + 5).code === 'X'.charCodeAt(0);
      await waitFor(reader, 'the cursor back', () => reader.cursor() !== null);
      const cues = await scheduledCues(page);
      const names = cues.map(cue => cueOf(table, cue));
      console.log(`cues: ${names.join(' ')}`);
      if (names[0] !== 'RandomFleet') fail(`the first cue is ${names[0]}, not the random fleet's`);
      if (names[1] !== (hit ? 'PlayerHit' : 'PlayerMiss')) fail(`the shot sounded ${names[1]}`);
      const answers = names.slice(2);
      if (hit ? answers.length > 0 : !answers.every(n => n === 'ComputerHit' || n === 'ComputerMiss') || answers.at(-1) !== 'ComputerMiss')
        fail(`the computer's answers sounded ${answers.join(' ')}`);
      for (let i = 1; i < cues.length; ++i)
        if (cues[i][0].start < cues[i - 1].at(-1).end - 1e-6) fail(`cue ${i} starts before cue ${i - 1} ends`);
      // Each tone at the speaker's level, with its ramps, as the game hands them over.
      const { level, ramp } = table.speaker;
      for (const tone of cues.flat())
        if (tone.level !== level || tone.ramp !== ramp)
          fail(`a tone of ${tone.hertz} Hz at level ${tone.level}, ramps ${tone.ramp} s, not ${level} and ${ramp} s`);

      await page.locator('#sound').uncheck();
      const stored = await page.evaluate(() => localStorage.getItem('torvenhald.sound'));
      if (stored !== '0') fail(`the page stored ${stored} for the Sound box off`);
      await page.keyboard.press('ArrowRight');
      await waitFor(reader, 'the cursor at (6, 5)', () => reader.cursor()?.x === 6);
      await page.keyboard.press('Space');
      await waitFor(reader, 'a mark at (6, 5)', () => reader.shotAt(6, 5));
      await waitFor(reader, 'the cursor back', () => reader.cursor() !== null);
      if ((await scheduledCues(page)).length !== cues.length) fail('a cue with the Sound box off');

      session.reader = new ScreenReader(page, font);
      await page.reload();
      await waitFor(session.reader, 'the placement after a reload', () => session.reader.has(PlacementLegend));
      if (await page.locator('#sound').isChecked()) fail('the Sound box off was forgotten by a reload');
      await startBattle(session);
      await page.keyboard.press('Space');
      await waitFor(session.reader, 'a mark at (5, 5)', () => session.reader.shotAt(5, 5));
      await waitFor(session.reader, 'the cursor back', () => session.reader.cursor() !== null);
      if ((await scheduledCues(page)).length !== 0) fail('a cue after a reload with the Sound box off');
      if ((await contexts()) !== 0) fail('an AudioContext with the Sound box off');
      noProblems(session);
    } finally {
      await session.close();
    }
  },

  // An audio context that the browser suspends (as a phone does, or a tab in
  // the background) runs again at the player's next key, or the next click
  // on the Sound box, and the next cue is scheduled.
  async soundsuspended() {
    const session = await load(undefined, [countAudioContexts]);
    try {
      const { page, reader } = session;
      await startBattle(session);
      await waitFor(reader, 'the random fleet\'s cue', async () => (await scheduledCues(page)).length > 0);
      const state = () => page.evaluate(() => window.__audioContext.state);
      const suspend = async () => {
        await page.evaluate(() => window.__audioContext.suspend());
        if ((await state()) !== 'suspended') fail(`the context is ${await state()} once suspended`);
      };
      const shots = [[6, 5], [7, 5]];
      const wakers = [
        ['a key', () => page.keyboard.press('ArrowRight')],
        ['the Sound box off and on', async () => {
          await page.locator('#sound').uncheck();
          await page.locator('#sound').check();
          await page.keyboard.press('ArrowRight');
        }],
      ];
      for (const [i, [what, wake]] of wakers.entries()) {
        await suspend();
        await wake();
        const [x, y] = shots[i];
        await waitFor(reader, `the cursor at (${x}, ${y})`, () => reader.cursor()?.x === x);
        await waitFor(reader, `the context running after ${what}`, async () => (await state()) === 'running');
        const before = (await scheduledCues(page)).length;
        await page.keyboard.press('Space');
        await waitFor(reader, `a mark at (${x}, ${y})`, () => reader.shotAt(x, y));
        await waitFor(reader, `a cue after ${what}`, async () => (await scheduledCues(page)).length > before);
      }
      if ((await page.evaluate(() => window.__audioContexts)) !== 1) fail('the page made another AudioContext');
      noProblems(session);
    } finally {
      await session.close();
    }
  },

  // Where the browser has no audio, or refuses it, the game plays on and the
  // page reports nothing.
  async soundblocked() {
    const blockers = {
      'no Web Audio': () => { delete window.AudioContext; },
      'an AudioContext refused': () => {
        window.AudioContext = class { constructor() { throw new DOMException('refused', 'NotAllowedError'); } };
      },
      'an AudioContext that will not run': () => {
        const Real = window.AudioContext;
        window.AudioContext = class extends Real {
          resume() { return Promise.reject(new DOMException('refused', 'NotAllowedError')); }
        };
      },
    };
    for (const [what, blocker] of Object.entries(blockers)) {
      const session = await load(undefined, [blocker]);
      try {
        await startBattle(session);
        await session.page.keyboard.press('Space');
        await waitFor(session.reader, 'a mark at (5, 5)', () => session.reader.shotAt(5, 5));
        await waitFor(session.reader, 'the cursor back', () => session.reader.cursor() !== null);
        noProblems(session);
        console.log(`${what}: the game played on`);
      } finally {
        await session.close();
      }
    }
  },

  // An arrow held for a second, with the browser's repeats, stops within one
  // pass of its release.
  async held() {
    const session = await load();
    try {
      await startBattle(session);
      const { page, reader } = session;
      await waitFor(reader, 'the cursor', () => reader.cursor() !== null);
      const start = reader.cursor();
      await typeKeys(page, ['ArrowLeft', 'ArrowLeft', 'ArrowLeft', 'ArrowLeft']);
      await waitFor(reader, 'the cursor in column 1', () => reader.cursor()?.x === 1);
      // Repeats as a keyboard makes them, 30 a second, for one second.
      const pressed = Date.now();
      await page.keyboard.down('ArrowRight');
      while (Date.now() - pressed < 1000) {
        await new Promise(resolve => setTimeout(resolve, 33));
        await page.keyboard.down('ArrowRight');
      }
      // The last press is in once the browser has handled it: the page's own
      // time then divides the pictures it drew before the release from those
      // after, however late the test reads them.
      const releasedAt = await page.evaluate(() => performance.now());
      await page.keyboard.up('ArrowRight');
      // Four passes on, the cursor has had every chance to run on.
      const afterRelease = () => reader.pictures.filter(p => p.t > releasedAt);
      await waitFor(reader, 'eight pictures after the release', () => afterRelease().length >= 8);
      const atRelease = reader.pictures.filter(p => p.t <= releasedAt && p.cursor).at(-1).cursor;
      const after = afterRelease().filter(p => p.cursor);
      const last = after.at(-1).cursor;
      const moves = [];
      let column = atRelease.x;
      for (const picture of after)
        if (picture.cursor.x !== column) {
          column = picture.cursor.x;
          moves.push(picture.t - releasedAt);
        }
      console.log(`held: from (${start.x}, ${start.y}) the cursor reached column ${atRelease.x} at release, ` +
                  `column ${last.x} after; moves after release at ${moves.map(t => t.toFixed(0)).join(', ') || 'none'} ms`);
      if (last.x - atRelease.x > 1) fail(`the cursor ran on from column ${atRelease.x} to ${last.x}`);
      if (atRelease.x < 3) fail(`a held arrow moved the cursor only to column ${atRelease.x}`);
      noProblems(session);
    } finally {
      await session.close();
    }
  },

  // Esc ends the game; the page says so and starts another on its button,
  // offline, from the module it has already loaded.
  async esc() {
    const session = await load();
    try {
      await startBattle(session);
      const { page, context, reader, server } = session;
      // The service worker has fetched what it keeps before the count starts.
      await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
      await page.keyboard.press('Escape');
      await page.locator('#ended').waitFor({ state: 'visible', timeout: 60000 });
      const text = await page.locator('#ended-text').textContent();
      if (!/game has ended/.test(text)) fail(`the page says "${text}"`);
      const requests = server.requests.length;
      await context.setOffline(true);
      await page.locator('#again').click();
      await page.locator('#ended').waitFor({ state: 'hidden', timeout: 60000 });
      const before = reader.seen;
      await waitFor(reader, 'a new game\'s placement', async () =>
        reader.seen > before && reader.has(PlacementLegend) && !reader.has(BattleLegend));
      await startBattle(session);
      if (server.requests.length !== requests)
        fail(`another game asked the server for ${server.requests.slice(requests).join(' ')}`);
      noProblems(session);
    } finally {
      await session.close();
    }
  },

  // A whole game to its banner, by the keys: a shot at every cell, row by
  // row, in batches that the queue of typed keys holds whole; under the
  // page's policy, from its meta tag and the server's header, with no
  // violation (and one when the page is made to break it).
  async whole() {
    const session = await load();
    try {
      const { page, reader } = session;
      const meta = await page.evaluate(() =>
        document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content ?? '');
      const header = (await fetch(session.url)).headers.get('content-security-policy') ?? '';
      for (const directive of Policy.split(';').map(d => d.trim())) {
        if (!header.includes(directive)) fail(`the server's policy lacks ${directive}: ${header}`);
        if (!directive.startsWith('frame-ancestors') && !meta.includes(directive))
          fail(`the page's policy lacks ${directive}: ${meta}`);
      }
      await startBattle(session);
      const over = () => reader.has(Won) || reader.has(Lost);
      let batch = ['ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowLeft', 'ArrowLeft', 'ArrowLeft', 'ArrowLeft'];
      game: for (let y = 1; y <= 10; ++y) {
        for (let i = 0; i < 10; ++i) {
          const x = y % 2 ? 1 + i : 10 - i;
          if (i > 0) batch.push(y % 2 ? 'ArrowRight' : 'ArrowLeft');
          batch.push('Space');
          if (batch.length >= 14 || (y === 10 && i === 9)) {
            await typeKeys(page, batch);
            batch = [];
            await waitFor(reader, `the shot at (${x}, ${y}) or the end`, () => over() || reader.shotAt(x, y), 60000);
            if (over()) break game;
          }
        }
        batch.push('ArrowDown');
      }
      await waitFor(reader, 'the banner', over);
      console.log(`whole: ${reader.has(Won) ? 'won' : 'lost'}, ${reader.pictures.length} pictures`);
      // The end of the game is heard, once, as the banner says it.
      const table = JSON.parse(execFileSync(process.env.SOUND_TABLE, { encoding: 'utf8' }));
      const end = reader.has(Won) ? 'Won' : 'Lost';
      const ends = async () =>
        (await scheduledCues(page)).map(cue => cueOf(table, cue)).filter(n => n === 'Won' || n === 'Lost');
      await waitFor(reader, `the sound of the end`, async () => (await ends()).length > 0);
      const heard = await ends();
      if (heard.length !== 1 || heard[0] !== end) fail(`the end sounded ${heard.join(' ')}, not ${end}`);
      noProblems(session);
      const ran = await page.evaluate(() => {
        const script = document.createElement('script');
        script.textContent = 'window.__inline = true';
        document.body.append(script);
        return window.__inline === true;
      });
      if (ran) fail('an inline script ran under the policy');
      await waitFor(reader, 'the violation reported', () =>
        session.problems.some(problem => /policy violation: script-src/.test(problem)));
    } finally {
      await session.close();
    }
  },

  // Opened from disk, as a double-click opens it: the same board, pixel for
  // pixel, then a battle and a shot; nothing fetched, no service worker.
  async file() {
    const session = await load({ file: true });
    try {
      const { page, reader } = session;
      const warnings = [];
      page.on('console', message => { if (message.type() === 'warning') warnings.push(message.text()); });
      await matchesBoard(session, 'placement');
      await startBattle(session);
      await page.keyboard.press('Space');
      await waitFor(reader, 'a mark at (5, 5)', () => reader.shotAt(5, 5));
      // Sound from disk too: the random fleet's cue and the shot's.
      await waitFor(reader, 'two cues from disk', async () => (await scheduledCues(page)).length >= 2);
      if (warnings.some(text => /service worker/i.test(text))) fail(`from disk: ${warnings.join('; ')}`);
      console.log(`file: torvenhald-wasm.js ${statSync(join(site, 'torvenhald-wasm.js')).size} bytes, ` +
                  `${gzipSize('torvenhald-wasm.js')} gzip`);
      noProblems(session);
    } finally {
      await session.close();
    }
  },

  // A phone, upright and on its side, at three device pixels a CSS pixel,
  // with a touch screen; and the narrowest page the keys must fit.
  async phone() {
    for (const [size, ratio] of [[{ width: 390, height: 844 }, 3], [{ width: 844, height: 390 }, 3],
                                 [{ width: 320, height: 568 }, 2]]) {
      const session = await load({ ...size, ratio, hasTouch: true, mobile: true });
      try {
        await checkPhoneScreen(session, size, ratio);
        await startBattle(session);
        await tapAimsThenFires(session, 2, 9);
        await checkPhoneScreen(session, size, ratio);
        noProblems(session);
      } finally {
        await session.close();
      }
    }
  },

  // After one visit the page reloads and plays with the browser offline, from
  // what its service worker keeps; a rebuilt site's files replace those.
  async offline() {
    const copy = copySite();
    let session = null;
    try {
      session = await openPage(copy);
      const { page, context } = session;
      const caches = () => page.evaluate(() => caches.keys());
      const visit = async what => {
        session.reader = new ScreenReader(page, font);
        await page.reload();
        await waitFor(session.reader, `the placement ${what}`, () => session.reader.has(PlacementLegend));
      };
      await page.goto(session.url);
      const first = await page.evaluate(() => navigator.serviceWorker.ready.then(r => r.active.scriptURL));
      if (!/sw\.js$/.test(first)) fail(`the service worker is ${first}`);
      const kept = await caches();
      if (kept.length !== 1) fail(`caches after the first visit: ${kept.join(' ')}`);

      // The browser checks for a new worker script by itself, past every
      // cache and, in the test's browser, past the offline switch too: that
      // check may come at any moment, and is no file the page asked for.
      const pageAsked = () => session.server.requests.filter(path => path.split('?')[0] !== '/sw.js');
      const asked = pageAsked().length;
      await context.setOffline(true);
      await visit('offline');
      await startBattle(session);
      await page.keyboard.press('Space');
      await waitFor(session.reader, 'a mark at (5, 5) offline', () => session.reader.shotAt(5, 5));
      if (pageAsked().length !== asked)
        fail(`offline, the page asked the server for ${pageAsked().slice(asked).join(' ')}`);

      // A new build: another style sheet, and the service worker that keeps it.
      await context.setOffline(false);
      writeFileSync(join(copy, 'page.css'), readFileSync(join(copy, 'page.css'), 'utf8') + '/* rebuilt */\n');
      const rebuilt = writeSite(copy, ServiceWorker);
      if (kept.includes(rebuilt)) fail('the rebuilt site kept the cache name');
      await visit('from the rebuilt site');
      await waitFor(session.reader, 'the rebuilt site\'s cache alone', async () => {
        const now = await caches();
        return now.length === 1 && now[0] === rebuilt;
      });
      await context.setOffline(true);
      await visit('offline after the rebuild');
      const css = await page.evaluate(() => fetch('page.css').then(response => response.text()));
      if (!css.includes('/* rebuilt */')) fail('offline, the page got the old style sheet');
      console.log(`offline: cache ${kept[0]}, then ${rebuilt}`);
      // The offline reloads' requests failed in the service worker, not the page.
      noProblems(session);
    } finally {
      await session?.close();
      rmSync(copy, { recursive: true, force: true });
    }
  },

  // A change of the calm box in the middle of a flash, and back during the
  // calm colour of a frame, takes effect once the shot is over: the
  // background blue, both frames white.
  async calmchange() {
    const session = await load();
    try {
      await startBattle(session);
      const { page, reader } = session;
      // The box is ticked while the shot's flash is on the screen.
      await page.evaluate(() => {
        const put = CanvasRenderingContext2D.prototype.putImageData;
        CanvasRenderingContext2D.prototype.putImageData = function (image, ...place) {
          put.call(this, image, ...place);
          const d = image.data;
          if (window.__tickOnFlash && (d[0] !== 0 || d[1] !== 0 || d[2] !== 0xaa)) {
            window.__tickOnFlash = false;
            setTimeout(() => document.getElementById('calm').click());
          }
        };
        window.__tickOnFlash = true;
      });
      const from = reader.pictures.length;
      await page.keyboard.press('Space');
      await waitFor(reader, 'a mark at (5, 5)', () => reader.shotAt(5, 5));
      await waitFor(reader, 'the cursor back', () => reader.cursor() !== null);
      if (!(await page.locator('#calm').isChecked())) fail('the box was not ticked during the flash');
      if (!reader.pictures.slice(from).some(p => p.background !== Blue)) fail('the shot did not flash');
      const seen = reader.pictures.length;
      await waitFor(reader, 'four pictures more', () => reader.pictures.length >= seen + 4);
      if (reader.background !== Blue) fail(`the background stayed ${reader.background.toString(16)}`);

      // A calm shot colours the computer's frame; the box unticked, it is white.
      const frame = () => reader.cell(GridTop, ComputerGridLeft).ink;
      await page.keyboard.press('ArrowRight');
      await page.keyboard.press('Space');
      await waitFor(reader, 'a mark at (6, 5)', () => reader.shotAt(6, 5));
      if (frame() === White) fail('the calm shot left the frame white');
      await page.locator('#calm').uncheck();
      await waitFor(reader, 'the frame white again', () => frame() === White);
      for (const [row, col] of [[GridTop, 8], [GridTop + 11, 19], [GridTop + 11, ComputerGridLeft + 11]])
        if (reader.cell(row, col).ink !== White) fail(`a frame at row ${row}, column ${col} is not white`);
      if (reader.background !== Blue) fail(`the background is ${reader.background.toString(16)}`);
      noProblems(session);
    } finally {
      await session.close();
    }
  },

  // The computer's level: picked before the battle's first shot (on arrival,
  // in the placement, in the battle), it is this game's; after that shot,
  // the page says beside the choice and in its live log that it applies
  // from the next game, which takes it; a choice the game does not know is
  // refused; the next visit remembers the level. The normal computer's
  // first shot is always at one of the four middle cells of the player's
  // grid; the easy one's falls anywhere, off the middle 24 times in 25.
  async level() {
    const session = await load();
    const { page, reader } = session;
    const PlayerGridLeft = 8;
    const middle = [[5, 5], [5, 6], [6, 5], [6, 6]];
    // The player fires across the computer's grid until the computer has
    // fired back; gives the cell (x, y) of the player's grid that it shot
    // first, from the first picture that marked one.
    const computersFirstShot = async () => {
      const from = reader.pictures.length;
      const firstMark = () => {
        for (const picture of reader.pictures.slice(from))
          for (const cell of picture.changed) {
            const row = Math.floor(cell / Cols) + 1, col = (cell % Cols) + 1;
            const x = col - PlayerGridLeft, y = row - GridTop;
            if (x < 1 || x > 10 || y < 1 || y > 10) continue;
            const code = reader.cell(row, col).code;
            if (code === GlyphMiss || code === GlyphHit) return [x, y];
          }
        return null;
      };
      for (let shots = 0; shots < 100 && firstMark() === null; ++shots) {
        const before = reader.pictures.length;
        await page.keyboard.press('Space');
        await waitFor(reader, 'the shot shown and the cursor back',
                      () => reader.pictures.length > before && reader.cursor() !== null);
        await page.keyboard.press(shots % 10 === 9 ? 'ArrowDown' : 'ArrowRight');
      }
      const mark = firstMark();
      if (mark === null) fail('the computer never fired');
      return mark;
    };
    const inMiddle = ([x, y]) => middle.some(([mx, my]) => mx === x && my === y);
    const note = page.locator('#level-next');
    const told = () => page.evaluate(() => [...document.querySelectorAll('#narration p')].map(p => p.textContent));
    // Picked after the first shot: the page says so, and takes it back at
    // the next game.
    const pickForTheNextGame = async name => {
      await page.locator('#level').selectOption(name);
      await note.waitFor({ state: 'visible', timeout: 60000 });
      const text = await note.textContent();
      if (!/from the next game/.test(text)) fail(`beside the choice: "${text}"`);
      const sentence = `The computer plays ${name} from the next game.`;
      await waitFor(reader, 'the live log to tell the level', async () => (await told()).includes(sentence));
      await page.keyboard.press('End');
      await waitFor(reader, 'the placement legend', () => reader.has(PlacementLegend) && !reader.has(BattleLegend));
      await note.waitFor({ state: 'hidden', timeout: 60000 });
    };
    const pickForThisGame = async name => {
      await page.locator('#level').selectOption(name);
      if (await note.isVisible()) fail(`${name} picked before the first shot said it waits for the next game`);
    };
    try {
      if ((await page.locator('#level').inputValue()) !== 'normal') fail('the level is not normal at first');
      if (await note.isVisible()) fail('the page says a level waits before any was picked');
      // Easy picked in the placement, on arrival and in each game after
      // normal was picked past the first shot of the one before: each of
      // these games is the easy computer's.
      let offMiddle = null;
      for (let game = 0; game < 8 && offMiddle === null; ++game) {
        if (game > 0) await pickForTheNextGame('normal');
        await pickForThisGame('easy');
        await startBattle(session);
        const shot = await computersFirstShot();
        if (!inMiddle(shot)) offMiddle = shot;
      }
      if (offMiddle === null) fail('in eight games with easy picked in the placement, the computer fired first at the middle');
      // Normal picked in the battle, before its first shot, of a game set up
      // as easy: the normal computer's.
      await page.keyboard.press('End');
      await waitFor(reader, 'the placement legend', () => reader.has(PlacementLegend) && !reader.has(BattleLegend));
      await startBattle(session);
      await pickForThisGame('normal');
      const first = await computersFirstShot();
      if (!inMiddle(first)) fail(`normal picked before the first shot, the computer fired first at ${first}`);
      // Easy picked after the first shot: the next games are the easy
      // computer's.
      await pickForTheNextGame('easy');
      offMiddle = null;
      for (let game = 0; game < 8 && offMiddle === null; ++game) {
        if (game > 0) {
          await page.keyboard.press('End');
          await waitFor(reader, 'the placement legend', () => reader.has(PlacementLegend) && !reader.has(BattleLegend));
        }
        await startBattle(session);
        const shot = await computersFirstShot();
        if (!inMiddle(shot)) offMiddle = shot;
      }
      if (offMiddle === null) fail('eight new games after easy was picked, the computer still fired first at the middle');
      // A choice that is none of the game's levels, put into the page, is
      // refused by the game: the next games stay the easy computer's.
      await page.evaluate(() => {
        const choice = document.getElementById('level');
        choice.add(new Option('medium', 'medium'));
        choice.value = 'medium';
        choice.dispatchEvent(new Event('change'));
      });
      const stillEasy = async () => {
        for (let game = 0; game < 8; ++game) {
          await page.keyboard.press('End');
          await waitFor(reader, 'the placement legend', () => reader.has(PlacementLegend));
          await startBattle(session);
          if (!inMiddle(await computersFirstShot())) return true;
        }
        return false;
      };
      if (!(await stillEasy())) fail('after a level the game does not know, the computer fired first at the middle eight games running');
      await page.locator('#level').selectOption('easy');
      await page.reload();
      const again = new ScreenReader(page, font);
      await waitFor(again, 'the placement legend again', () => again.has(PlacementLegend));
      if ((await page.locator('#level').inputValue()) !== 'easy') fail('the page forgot the level chosen');
      // Chosen with the keys, arrow by arrow: the select keeps the keys
      // until Enter, and then the game has them again.
      const levelFocused = () => page.evaluate(() => document.activeElement?.id === 'level');
      await page.locator('#level').focus();
      for (const expected of ['normal', 'hard']) {
        await page.keyboard.press('ArrowDown');
        if ((await page.locator('#level').inputValue()) !== expected) fail(`an arrow on the select did not choose ${expected}`);
        if (!(await levelFocused())) fail(`the select lost the keys once ${expected} was chosen`);
      }
      await page.keyboard.press('Enter');
      if (await levelFocused()) fail('the select kept the keys after Enter');
      await page.keyboard.press('End');
      await waitFor(again, 'the battle legend after the select gave back the keys', () => again.has(BattleLegend));
      if ((await page.evaluate(() => localStorage.getItem('torvenhald.level'))) !== 'hard')
        fail('the level chosen with the keys was not remembered');
      noProblems(session);
    } finally {
      await session.close();
    }
  },

  // A game that cannot start says so on the page: here the module is
  // missing from the site.
  async failure() {
    const copy = copySite();
    rmSync(join(copy, 'torvenhald.wasm'));
    const session = await openPage(copy);
    try {
      const { page } = session;
      await page.goto(session.url);
      await page.locator('#failed').waitFor({ state: 'visible', timeout: 60000 });
      const text = await page.locator('#failed').textContent();
      if (!/could not start.*torvenhald\.wasm.*404/.test(text)) fail(`the page says "${text}"`);
      const box = await page.locator('#failed').boundingBox();
      if (!inside(box, { width: 1280, height: 800 }) || box.width < 100) fail(`the message at ${JSON.stringify(box)}`);
    } finally {
      await session.close();
      rmSync(copy, { recursive: true, force: true });
    }
  },

  // The page of a battle in progress, for the README.
  async screenshot() {
    if (!screenshotPath) fail('screenshot needs the path of the PNG');
    const session = await load({ width: 1000, height: 640 });
    try {
      await startBattle(session);
      const { page, reader } = session;
      // Shots by the keys from the cursor's first cell, (5, 5).
      for (const [keys, x, y] of [[['Space'], 5, 5], [['ArrowUp', 'ArrowUp', 'Space'], 5, 3],
                                  [['ArrowLeft', 'ArrowLeft', 'Space'], 3, 3],
                                  [['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Space'], 3, 7],
                                  [['ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'Space'], 7, 7]]) {
        await typeKeys(page, keys);
        await waitFor(reader, `a mark at (${x}, ${y})`, () => reader.shotAt(x, y), 20000);
      }
      await waitFor(reader, 'the blue background', () => reader.background === Blue);
      writeFileSync(screenshotPath, await page.screenshot());
      noProblems(session);
    } finally {
      await session.close();
    }
  },
};

await runCase(name, Cases);
