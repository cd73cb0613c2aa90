// The page in Debian's chromium, headless, served from 127.0.0.1.
//
//   node web_test.mjs CASE SITE PICTURES [SCREENSHOT]
//
// SITE: the folder that make web writes; PICTURES: what torvenhald-test-pictures
// wrote (the font sheet, the expected board in placement and in battle).
// CASE is one of the cases below; `screenshot` writes the page of a battle
// in progress as a PNG to SCREENSHOT, for the README.
import { statSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import {
  BattleLegend, Blue, Cols, PlacementLegend, Rows, Height, LightBlue, LightRed, Lost, Width, Won, Yellow, ScreenReader,
  canvasPixels, cellCentre, compareMasked, decodePng, fail, loadFont, openPage, readNetpbm, rgbAt,
  run, waitFor, GridTop, ComputerGridLeft,
} from './lib.mjs';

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

// The page loaded, its first picture drawn, the placement on screen.
async function load(options) {
  const session = await openPage(site, options);
  const reader = new ScreenReader(session.page, font);
  try {
    await session.page.goto(session.server.url);
    await waitFor(reader, 'the placement legend', () => reader.has(PlacementLegend));
  } catch (error) {
    await session.close();
    throw error;
  }
  return { ...session, reader };
}

function noProblems(session) {
  if (session.problems.length > 0) fail(session.problems.join('\n'));
}

// Keys one after another, each a press of its own: the browser marks its
// repeats, and the page counts every press however quick.
async function typeKeys(page, keys) {
  for (const key of keys) await page.keyboard.press(key);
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

// The screen as the page shows it: a screenshot of the canvas, each machine
// pixel sampled at its centre, against the canvas's own pixels; and the
// scale: whole screen pixels k wide and 1.2 k tall, as large as fits, centred.
async function checkShownScreen(session) {
  const { page } = session;
  const box = await page.locator('#screen').boundingBox();
  const area = await page.locator('#area').boundingBox();
  const k = box.width / Width;
  const fits = Math.max(1, Math.min(Math.floor(area.width / Width), Math.floor(area.height / (1.2 * Height))));
  if (k !== fits) fail(`scale ${k}, expected ${fits} for an area of ${area.width} x ${area.height}`);
  if (Math.abs(box.height - Math.round(1.2 * k * Height)) > 1) fail(`height ${box.height} for scale ${k}`);
  const left = box.x - area.x, right = area.x + area.width - box.x - box.width;
  const top = box.y - area.y, bottom = area.y + area.height - box.y - box.height;
  if (Math.abs(left - right) > 1 || Math.abs(top - bottom) > 1) fail(`not centred: ${left} ${right} ${top} ${bottom}`);

  // The blink may change a cell while the screenshot is taken: only the
  // cells that no picture changed meanwhile count, and most of them must.
  const { reader } = session;
  let shown = null, wrong = 0, first = null;
  await waitFor(reader, 'a screenshot while most of the picture stood still', async () => {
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
        const sx = Math.floor((x + 0.5) * k), sy = Math.floor(((y + 0.5) * box.height) / Height);
        const got = rgbAt(shown, sx, sy), want = rgbAt(canvas, x, y);
        if (got !== want) {
          ++wrong;
          first ??= `${x},${y}: shown ${got.toString(16)}, drawn ${want.toString(16)}`;
        }
      }
    return true;
  });
  if (wrong > 0) fail(`${wrong} machine pixels shown otherwise than drawn, first at ${first}`);
  // Crisp: inside a machine pixel's block, every screen pixel the same.
  for (let x = 0; x + 1 < shown.width; ++x)
    if (Math.floor(x / k) === Math.floor((x + 1) / k))
      for (let y = 0; y < shown.height; ++y)
        if (rgbAt(shown, x, y) !== rgbAt(shown, x + 1, y)) fail(`smoothed at screen pixel ${x},${y}`);
}

const Cases = {
  // The page loads with no error, draws its first picture, requests nothing
  // of another host, and shows the board as the renderer draws it.
  async load() {
    const session = await load();
    try {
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
      for (const file of ['torvenhald.js', 'torvenhald.wasm', 'index.html']) {
        const bytes = readFileSync(join(site, file));
        sizes[file] = { bytes: statSync(join(site, file)).size, gzip: gzipSync(bytes, { level: 9 }).length };
      }
      const scripts = sizes['torvenhald.js'].gzip + sizes['torvenhald.wasm'].gzip;
      console.log(`first_picture_ms ${firstPicture?.toFixed(0)} (target under 500)`);
      for (const [file, size] of Object.entries(sizes))
        console.log(`size ${file} ${size.bytes} bytes, ${size.gzip} gzip`);
      console.log(`size js+wasm ${scripts} gzip (target under 150000)`);
      console.log(`requests ${session.server.requests.join(' ')}`);
      noProblems(session);
    } finally {
      await session.close();
    }
  },

  // End starts the battle: the board equals the renderer's, pixel for pixel,
  // at every size of the page; the game's keys are its own, the others the
  // browser's.
  async battle() {
    const session = await load();
    try {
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
        await checkShownScreen(session);
      }
      noProblems(session);
    } finally {
      await session.close();
    }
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

  // A tap on the computer's grid fires there, as a left press does.
  async tap() {
    const session = await load({ hasTouch: true });
    try {
      await startBattle(session);
      const { page, reader } = session;
      const [x, y] = [8, 2];
      const point = await cellCentre(page, GridTop + y, ComputerGridLeft + x);
      await page.touchscreen.tap(point.x, point.y);
      await waitFor(reader, `a mark at (${x}, ${y})`, () => reader.shotAt(x, y));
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
      await reader.update();
      const atRelease = reader.cursor() ?? reader.pictures.findLast(p => p.cursor)?.cursor;
      const releasedAt = await page.evaluate(() => performance.now());
      await page.keyboard.up('ArrowRight');
      // Four passes on, the cursor has had every chance to run on.
      const seenAtRelease = reader.pictures.length;
      await waitFor(reader, 'eight pictures after the release', () => reader.pictures.length >= seenAtRelease + 8);
      const after = reader.pictures.slice(seenAtRelease).filter(p => p.cursor);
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
      await page.keyboard.press('Escape');
      await page.locator('#ended').waitFor({ state: 'visible', timeout: 5000 });
      const text = await page.locator('#ended-text').textContent();
      if (!/game has ended/.test(text)) fail(`the page says "${text}"`);
      const requests = server.requests.length;
      await context.setOffline(true);
      await page.locator('#again').click();
      await page.locator('#ended').waitFor({ state: 'hidden', timeout: 5000 });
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
  // row, in batches that the queue of typed keys holds whole.
  async whole() {
    const session = await load();
    try {
      await startBattle(session);
      const { page, reader } = session;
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
      noProblems(session);
    } finally {
      await session.close();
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

if (!Cases[name]) {
  console.error(`unknown case ${name}; cases: ${Object.keys(Cases).join(' ')}`);
  process.exit(2);
}
await run(name, Cases[name]);
