// The steps that the browser tests share: the static server, Debian's
// chromium through playwright-core, the pictures the page draws read back
// into the machine's characters, and waits with a timeout.
import { createRequire } from 'node:module';
import { accessSync, constants, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { delimiter, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { inflateSync } from 'node:zlib';
import { serve } from './serve.mjs';

export const Cols = 40;
export const Rows = 25;
export const Width = 320;
export const Height = 200;

// Palette colours as the pictures hold them.
export const Blue = 0x0000aa;
export const LightBlue = 0x5555ff;
export const LightRed = 0xff5555;
export const Yellow = 0xffff55;
export const White = 0xffffff;
// All sixteen, as the renderer draws them.
export const Palette = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
                        0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];

// Code-page-437 characters of the board.
export const GlyphMiss = 0xfa;
export const GlyphHit = 0x58;
export const GlyphShade = 0xb1;
export const GridTop = 4;
export const ComputerGridLeft = 22;

export const Won = '         YOU  WIN!        ';
export const Lost = '         YOU LOSS!        ';
export const BattleLegend = '[SPACE] - Fire';
export const PlacementLegend = '[ENTER] - Rotate ship';

export function fail(message) {
  throw new Error(message);
}

function onPath(name) {
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    const path = join(dir, name);
    try {
      accessSync(path, constants.X_OK);
      return path;
    } catch {}
  }
  return null;
}

// Debian's chromium: TORVENHALD_CHROMIUM, else chromium on PATH; never a
// browser that playwright would download.
export function chromiumPath() {
  const path = process.env.TORVENHALD_CHROMIUM || onPath('chromium') || onPath('chromium-browser');
  if (!path) fail('no chromium on PATH (install Debian\'s chromium, or set TORVENHALD_CHROMIUM)');
  return path;
}

// playwright-core as `npm ci` installed it under PLAYWRIGHT_PREFIX.
function playwright() {
  const prefix = process.env.PLAYWRIGHT_PREFIX;
  if (!prefix) fail('PLAYWRIGHT_PREFIX is not set: the folder where npm ci installed playwright-core');
  return createRequire(join(resolve(prefix), 'package.json'))('playwright-core');
}

// ---- Pictures ----------------------------------------------------------------

// A binary PPM (P6) or PGM (P5) file as { width, height, channels, data }.
export function readNetpbm(path) {
  const bytes = readFileSync(path);
  const header = bytes.toString('latin1', 0, 64).match(/^P([56])\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) fail(`${path}: not a binary PPM or PGM`);
  const channels = header[1] === '6' ? 3 : 1;
  return { width: +header[2], height: +header[3], channels, data: bytes.subarray(header[0].length) };
}

export function rgbAt(picture, x, y) {
  const i = (y * picture.width + x) * picture.channels;
  const d = picture.data;
  return picture.channels === 1 ? d[i] : (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
}

// A PNG as playwright's screenshots write it (8-bit RGB or RGBA, not
// interlaced) into { width, height, channels, data }.
export function decodePng(png) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const idat = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString('latin1', offset + 4, offset + 8);
    const body = png.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) fail('PNG: only 8-bit, not interlaced');
      channels = { 2: 3, 6: 4 }[body[9]] ?? fail(`PNG: colour type ${body[9]}`);
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const data = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? data[y * stride + x - channels] : 0;
      const b = y > 0 ? data[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? data[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      data[y * stride + x] = value & 0xff;
    }
  }
  return { width, height, channels, data };
}

// ---- Reading pictures back into characters ----------------------------------

// The 8 x 8 pattern of a cell: which pixels differ from the background, as
// 16 hex digits, row by row.
function cellPattern(picture, row, col, background) {
  let bits = '';
  for (let y = 0; y < 8; ++y) {
    let byte = 0;
    for (let x = 0; x < 8; ++x)
      if (rgbAt(picture, col * 8 + x, row * 8 + y) !== background) byte |= 0x80 >> x;
    bits += byte.toString(16).padStart(2, '0');
  }
  return bits;
}

// Pattern -> character code, from the renderer's sheet of every glyph (the
// first code wins where glyphs look alike: the blank before its twins).
export function loadFont(path) {
  const sheet = readNetpbm(path);
  const codes = new Map();
  for (const code of [0x20, ...Array(256).keys()]) {
    const pattern = cellPattern(sheet, Math.floor(code / Cols), code % Cols, 0);
    if (!codes.has(pattern)) codes.set(pattern, code);
  }
  return codes;
}

// What the page records of every picture it draws: the time, the
// background, and each cell that changed since the last picture (its pattern
// and the colour of its glyph). Put in front of the page's scripts.
function recordPictures() {
  const log = [];
  window.__pictures = log;
  let last = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...place) {
    put.call(this, image, ...place);
    if (image.width !== 320 || image.height !== 200) return;
    const d = image.data;
    const rgb = i => (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
    const background = rgb(0);
    const cells = [];
    const changed = [];
    for (let cell = 0; cell < 1000; ++cell) {
      const top = Math.floor(cell / 40) * 8, left = (cell % 40) * 8;
      let bits = '', ink = -1;
      for (let y = 0; y < 8; ++y) {
        let byte = 0;
        for (let x = 0; x < 8; ++x) {
          const colour = rgb(((top + y) * 320 + left + x) * 4);
          if (colour !== background) { byte |= 0x80 >> x; ink = colour; }
        }
        bits += byte.toString(16).padStart(2, '0');
      }
      cells.push(bits + ':' + ink);
      if (last[cell] !== cells[cell]) changed.push([cell, bits, ink]);
    }
    last = cells;
    log.push({ t: performance.now(), background, changed });
  };
}

// The screen as the page last drew it, kept up to date from its records.
export class ScreenReader {
  constructor(page, font) {
    this.page = page;
    this.font = font;
    this.seen = 0;  // records taken so far
    this.cells = Array.from({ length: Rows * Cols }, () => ({ code: 0x20, ink: -1 }));
    this.background = -1;
    this.pictures = [];  // { t, background, cursor, changed cells } of every picture so far
  }

  async update() {
    const fresh = await this.page.evaluate(n => window.__pictures.slice(n), this.seen);
    this.seen += fresh.length;
    for (const picture of fresh) {
      this.background = picture.background;
      for (const [cell, bits, ink] of picture.changed)
        this.cells[cell] = { code: this.font.get(bits) ?? -1, ink };
      this.pictures.push({
        t: picture.t,
        background: picture.background,
        cursor: this.cursor(),
        changed: picture.changed.map(([cell]) => cell),
      });
    }
    return fresh.length;
  }

  cell(row, col) {
    return this.cells[(row - 1) * Cols + (col - 1)];
  }

  row(row) {
    let text = '';
    for (let col = 1; col <= Cols; ++col) {
      const code = this.cell(row, col).code;
      text += code < 0 ? '?' : String.fromCharCode(code);
    }
    return text;
  }

  has(text) {
    for (let row = 1; row <= Rows; ++row) if (this.row(row).includes(text)) return true;
    return false;
  }

  // The computer's grid cell (x, y) that shows the blinking cursor, or null.
  cursor() {
    for (let y = 1; y <= 10; ++y)
      for (let x = 1; x <= 10; ++x)
        if (this.cell(GridTop + y, ComputerGridLeft + x).code === GlyphShade) return { x, y };
    return null;
  }

  shotAt(x, y) {
    const code = this.cell(GridTop + y, ComputerGridLeft + x).code;
    return code === GlyphMiss || code === GlyphHit;
  }

  dump() {
    return Array.from({ length: Rows }, (_, i) => this.row(i + 1)).join('\n');
  }
}

// Waits until check() holds, reading new pictures as they come; fails with
// what the screen showed after timeoutMs, long enough for a busy machine.
export async function waitFor(reader, what, check, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    await reader.update();
    if (await check()) return;
    if (Date.now() > end) fail(`timed out waiting for ${what}; the screen:\n${reader.dump()}`);
    await new Promise(resolve => setTimeout(resolve, 20));
  }
}

// ---- A game left after its first shot ---------------------------------------

// From the placement: a random fleet (End), the first shot where the cursor
// starts, then `key` leaves the game, a loss: End into another game's
// placement, or Escape to the page's end, whose button starts another.
export async function leaveAfterFirstShot(session, key) {
  const { page, reader } = session;
  await page.keyboard.press('End');
  await waitFor(reader, 'the battle legend', () => reader.has(BattleLegend));
  await page.keyboard.press('Space');
  await waitFor(reader, 'the first shot\'s mark', () => reader.shotAt(5, 5));
  await page.keyboard.press(key);
  if (key === 'Escape') {
    await page.locator('#ended').waitFor({ state: 'visible', timeout: 60000 });
    await page.locator('#again').click();
  }
  await waitFor(reader, 'another game\'s placement', () => reader.has(PlacementLegend) && !reader.has(BattleLegend));
}

// The page's table of figures, a row of texts per opponent.
export function figuresShown(page) {
  return page.evaluate(() => [...document.querySelectorAll('#figures tr')]
    .map(row => [...row.cells].map(cell => cell.textContent)));
}

// ---- The page in the browser -------------------------------------------------

// Every violation of the page's Content-Security-Policy, as a console error,
// which the tests count among the page's problems. Put in front of the
// page's scripts.
function reportViolations() {
  document.addEventListener('securitypolicyviolation', event =>
    console.error(`policy violation: ${event.violatedDirective} ${event.blockedURI}`));
}

// The monospace fonts the page is checked under: DejaVu Sans Mono and Noto
// Sans Mono, the two that Debian's machines most often take for
// `monospace`, whose lines differ in height.
export const Monospaces = ['DejaVu Sans Mono', 'Noto Sans Mono'];

// A fontconfig file of the machine's own configuration, with `monospace`
// taken to mean FAMILY before anything the machine prefers; in a new folder,
// which the caller removes.
function monospaceConfig(family) {
  const folder = mkdtempSync(join(process.cwd(), 'torvenhald-fonts-'));
  const file = join(folder, 'fonts.conf');
  writeFileSync(file, `<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <match target="pattern">
    <test name="family"><string>monospace</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>${family}</string></edit>
  </match>
</fontconfig>
`);
  return { folder, file };
}

// The fonts that chromium drew the text of the element with id `id` in, the
// one of the most characters first.
export async function fontsOf(page, id) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('DOM.enable');
  await cdp.send('CSS.enable');
  const { root } = await cdp.send('DOM.getDocument');
  const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector: `#${id}` });
  const { fonts } = await cdp.send('CSS.getPlatformFontsForNode', { nodeId });
  await cdp.detach();
  return fonts.sort((a, b) => b.glyphCount - a.glyphCount).map(font => font.familyName);
}

// Debian's chromium, headless, with the options that keep it off the network;
// with `fontconfig`, that file in place of the machine's. No time limit of
// its own: on a busy machine a browser may take minutes to start, and the
// test's own limit is the one that holds.
export async function launchChromium({ fontconfig } = {}) {
  const { chromium } = playwright();
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    timeout: 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
    env: fontconfig ? { ...process.env, FONTCONFIG_FILE: fontconfig } : process.env,
  });
}

// The site served on 127.0.0.1 (or, with `file`, opened from disk: url is
// then index.html's file: URL), chromium on a page of width x height CSS
// pixels at `ratio` device pixels each (a touch screen with hasTouch, a
// phone's browser with mobile), with `monospace` meaning the given family
// when given, else the machine's choice; `serving` is the server's options
// (its caching, the files it holds back). Every console error, page error,
// failed request and request to another host is kept in `problems`.
export async function openPage(site, { width = 1280, height = 800, hasTouch = false, ratio = 1,
                                       mobile = false, file = false, monospace, serving } = {}) {
  const server = file ? null : await serve(site, 0, serving);
  const url = file ? pathToFileURL(join(resolve(site), 'index.html')).href : server.url;
  const fonts = monospace ? monospaceConfig(monospace) : null;
  const removeFonts = () => fonts && rmSync(fonts.folder, { recursive: true, force: true });
  const browser = await launchChromium({ fontconfig: fonts?.file }).catch(async error => {
    await server?.close();
    removeFonts();
    throw error;
  });
  const context = await browser.newContext({
    viewport: { width, height }, deviceScaleFactor: ratio, hasTouch, isMobile: mobile,
  });
  const page = await context.newPage();
  const problems = [];
  const own = new URL(url);
  page.on('console', message => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
  });
  page.on('pageerror', error => problems.push(`page error: ${error.message}`));
  page.on('requestfailed', request => problems.push(`failed request: ${request.url()}`));
  page.on('request', request => {
    const asked = new URL(request.url());
    const home = file ? asked.protocol === 'file:' : asked.origin === own.origin;
    if (asked.protocol !== 'data:' && !home) problems.push(`request to another host: ${asked}`);
  });
  await page.addInitScript(recordPictures);
  await page.addInitScript(reportViolations);
  const close = async () => {
    await browser.close();
    await server?.close();
    removeFonts();
  };
  return { server, url, browser, context, page, problems, close };
}

// The canvas's own pixels, as the game drew them last.
export async function canvasPixels(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 4)
      text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    return btoa(text);
  });
  return { width: Width, height: Height, channels: 3, data: Buffer.from(base64, 'base64') };
}

// Pixels where the picture differs from the expected one inside its mask:
// { count, first } (first as "x,y: got vs expected").
export function compareMasked(picture, expected, mask) {
  let count = 0, first = null;
  for (let y = 0; y < Height; ++y)
    for (let x = 0; x < Width; ++x) {
      if (rgbAt(mask, x, y) === 0) continue;
      const got = rgbAt(picture, x, y), want = rgbAt(expected, x, y);
      if (got !== want) {
        ++count;
        first ??= `${x},${y}: ${got.toString(16)} vs ${want.toString(16)}`;
      }
    }
  return { count, first };
}

// The page's point at the centre of screen cell (row, col), in CSS pixels.
export async function cellCentre(page, row, col) {
  const box = await page.locator('#screen').boundingBox();
  return {
    x: box.x + ((col - 0.5) * 8 * box.width) / Width,
    y: box.y + ((row - 0.5) * 8 * box.height) / Height,
  };
}

// runCase(name, Cases): the case of that name, or the list of cases and
// status 2 when there is none.
export async function runCase(name, cases) {
  if (!cases[name]) {
    console.error(`unknown case ${name}; cases: ${Object.keys(cases).join(' ')}`);
    process.exit(2);
  }
  await run(name, cases[name]);
}

export async function run(name, body) {
  const started = Date.now();
  try {
    await body();
    console.log(`web.${name}: passed in ${Date.now() - started} ms`);
  } catch (error) {
    console.error(`web.${name}: FAILED: ${error.stack ?? error}`);
    process.exitCode = 1;
  }
}
