// The page as it loads, in Debian's chromium: across an update of the site,
// under the caching headers that hosts send, and with its module held back
// by the server.
//
//   node loading_test.mjs CASE SITE PICTURES
//
// SITE: the folder that make web writes; PICTURES: what
// torvenhald-test-pictures wrote (the font sheet among them).
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { writeSite } from '../../tools/web_site.mjs';
import { BattleLegend, Blue, PlacementLegend, ScreenReader, fail, figuresShown, leaveAfterFirstShot, loadFont, openPage,
         runCase, waitFor } from './lib.mjs';

const ServiceWorker = fileURLToPath(new URL('../../src/frontends/web/service_worker.js', import.meta.url));

const [name, site, pictures] = process.argv.slice(2);
if (!name || !site || !pictures) {
  console.error('usage: node loading_test.mjs CASE SITE PICTURES');
  process.exit(2);
}
const font = loadFont(join(pictures, 'font.ppm'));
const Day = 24 * 60 * 60 * 1000;

// A WebAssembly custom section named `name` holding `text`, which a module
// may carry anywhere after its header and which changes nothing it does.
function customSection(name, text) {
  const leb = n => {
    const bytes = [];
    do {
      bytes.push((n & 0x7f) | (n > 0x7f ? 0x80 : 0));
      n >>>= 7;
    } while (n > 0);
    return bytes;
  };
  const body = [...leb(name.length), ...Buffer.from(name), ...Buffer.from(text)];
  return Buffer.from([0, ...leb(body.length), ...body]);
}

// The site's files in `copy`, each of a visit's files marked with `build`
// in a way the page can read back, the service worker made for them, and
// every file last modified at `modified`, as a host that keeps the build's
// times shows them; gives the name of the worker's cache.
function writeBuild(copy, build, modified) {
  const original = file => readFileSync(join(site, file));
  writeFileSync(join(copy, 'index.html'), original('index.html').toString()
    .replace('<head>', `<head>\n<meta name="torvenhald-build" content="${build}">`));
  writeFileSync(join(copy, 'page.css'), `${original('page.css')}\n:root { --torvenhald-build: ${build}; }\n`);
  writeFileSync(join(copy, 'page.js'), `${original('page.js')}\nwindow.torvenhaldPageBuild = '${build}';\n`);
  writeFileSync(join(copy, 'torvenhald.js'), `${original('torvenhald.js')}\nwindow.torvenhaldGameBuild = '${build}';\n`);
  writeFileSync(join(copy, 'torvenhald.wasm'),
                Buffer.concat([original('torvenhald.wasm'), customSection('torvenhald-build', build)]));
  const cache = writeSite(copy, ServiceWorker);
  for (const file of readdirSync(copy)) utimesSync(join(copy, file), modified, modified);
  return cache;
}

// Put in front of the page's scripts: the build of every module the page
// instantiates, in window.__moduleBuilds.
function recordModuleBuilds() {
  window.__moduleBuilds = [];
  const instantiate = WebAssembly.instantiate;
  const record = module => {
    const sections = WebAssembly.Module.customSections(module, 'torvenhald-build');
    window.__moduleBuilds.push(sections.length === 1 ? new TextDecoder().decode(sections[0]) : '(none)');
  };
  WebAssembly.instantiate = function (source, ...rest) {
    if (source instanceof WebAssembly.Module) record(source);
    return instantiate.call(this, source, ...rest).then(result => {
      if (result.module) record(result.module);
      return result;
    });
  };
}

// The build of each file the page runs, once its game has started.
function buildsRun(page) {
  return page.evaluate(() => ({
    'index.html': document.querySelector('meta[name="torvenhald-build"]')?.content ?? '(none)',
    'page.css': getComputedStyle(document.documentElement).getPropertyValue('--torvenhald-build').trim() || '(none)',
    'page.js': window.torvenhaldPageBuild ?? '(none)',
    'torvenhald.js': window.torvenhaldGameBuild ?? '(none)',
    'torvenhald.wasm': window.__moduleBuilds.join(' ') || '(none)',
  }));
}

// A visit of the page, until its game shows the placement; then the builds
// of the files it ran, which must all be one of `builds`; gives that one.
async function visitRuns(session, what, builds, visit) {
  const expected = [builds].flat();
  session.reader = new ScreenReader(session.page, font);
  await visit();
  // A page that could not start says so at once, and is no start at all.
  const failed = session.page.locator('#failed');
  await waitFor(session.reader, `the placement ${what}`, async () => {
    if (await failed.isVisible()) fail(`${what}, the page says "${await failed.textContent()}"`);
    return session.reader.has(PlacementLegend);
  });
  const ran = await buildsRun(session.page);
  const build = expected.find(b => Object.values(ran).every(r => r === b));
  if (build === undefined)
    fail(`${what}, the page ran build ${expected.join(' or ')} expected, but ${Object.entries(ran).map(([f, b]) => `${f} of ${b}`).join(', ')}`);
  return build;
}

// After an update of the site that changes every file a visit runs, the
// first reload runs the new build whole, and so does the next, however the
// host tells the browser to cache the files, and when the new files keep
// the old ones' modification times (as a copy that keeps times makes them,
// which a host answers 304 to a check against its Last-Modified); the
// worker's cache then holds the new build alone, which plays offline.
async function acrossAnUpdate(caching, { sameTimes = false } = {}) {
  const copy = mkdtempSync(join(process.cwd(), 'torvenhald-site-'));
  let session = null;
  try {
    cpSync(site, copy, { recursive: true });
    const now = Date.now();
    writeBuild(copy, 'A', new Date(now - 30 * Day));
    session = await openPage(copy, { serving: { caching } });
    const { page, context } = session;
    await page.addInitScript(recordModuleBuilds);
    await visitRuns(session, 'on the first visit', 'A', () => page.goto(session.url));
    // A player who comes back finds the first visit's worker in charge, and
    // its fetches kept by the browser's HTTP cache as the headers allow.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
    await visitRuns(session, 'on a reload before the update', 'A', () => page.reload());

    const cache = writeBuild(copy, 'B', new Date(now - (sameTimes ? 30 : 10) * Day));
    await visitRuns(session, 'on the first reload after the update', 'B', () => page.reload());
    await visitRuns(session, 'on the second reload after the update', 'B', () => page.reload());
    const caches = () => page.evaluate(() => caches.keys());
    await waitFor(session.reader, 'the new build\'s cache alone', async () => (await caches()).join() === cache);
    await context.setOffline(true);
    await visitRuns(session, 'offline after the update', 'B', () => page.reload());
    await context.setOffline(false);
    // Offline, the browser's own check for a new worker script fails; the
    // icon, which the browser asks for by itself, a reload may cut off.
    const problems = session.problems.filter(problem => !/failed request: .*\/(sw\.js|icon\.png)$/.test(problem));
    if (problems.length > 0) fail(problems.join('\n'));
  } finally {
    await session?.close();
    rmSync(copy, { recursive: true, force: true });
  }
}

// The games kept in the browser across an update of the site: the new
// build's worker takes over, clears the old build's cache, and the records
// are still there, offline too.
async function recordsAcrossAnUpdate() {
  const copy = mkdtempSync(join(process.cwd(), 'torvenhald-site-'));
  let session = null;
  try {
    cpSync(site, copy, { recursive: true });
    const modified = new Date(Date.now() - 30 * Day);
    writeBuild(copy, 'A', modified);
    session = await openPage(copy, { serving: { caching: 'max-age' } });
    const { page, context } = session;
    await page.addInitScript(recordModuleBuilds);
    await visitRuns(session, 'on the first visit', 'A', () => page.goto(session.url));
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
    const normal = async what => {
      await waitFor(session.reader, `one game against normal ${what}`, async () =>
        (await figuresShown(page)).find(row => row[0] === 'normal')?.[1] === '1');
    };
    await leaveAfterFirstShot(session, 'End');
    await normal('after it ended');
    const cache = writeBuild(copy, 'B', modified);
    await visitRuns(session, 'on the first reload after the update', 'B', () => page.reload());
    await normal('after the update');
    const caches = () => page.evaluate(() => caches.keys());
    await waitFor(session.reader, 'the new build\'s cache alone', async () => (await caches()).join() === cache);
    await context.setOffline(true);
    await visitRuns(session, 'offline after the update', 'B', () => page.reload());
    await normal('offline after the update');
  } finally {
    await session?.close();
    rmSync(copy, { recursive: true, force: true });
  }
}

// An update whose download fails on one file, by a cut connection or a
// host's error, starts the page on one build whole, the old or the new,
// never on a mix: each of a visit's files in turn. Once all of the new
// build comes through, a reload runs it whole.
async function updateWithAFileFailing() {
  const copy = mkdtempSync(join(process.cwd(), 'torvenhald-site-'));
  let session = null;
  try {
    cpSync(site, copy, { recursive: true });
    const modified = new Date(Date.now() - 30 * Day);
    writeBuild(copy, 'A', modified);
    session = await openPage(copy, { serving: { caching: 'max-age' } });
    const { page, server } = session;
    await page.addInitScript(recordModuleBuilds);
    await visitRuns(session, 'on the first visit', 'A', () => page.goto(session.url));
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
    const ran = [];
    for (const [file, how] of [['torvenhald.wasm', 'drop'], ['torvenhald.js', 'drop'], ['page.js', 'refuse'],
                               ['index.html', 'drop'], ['page.css', 'refuse'], ['torvenhald.wasm', 'refuse']]) {
      const build = `B-${file}-${how}`;
      writeBuild(copy, build, modified);
      server.failing.clear();
      server.failing.set(`/${file}`, how);
      ran.push(`${file} ${how}: ${await visitRuns(session, `with ${file} failing (${how})`, ['A', build],
                                                  () => page.reload())}`);
    }
    server.failing.clear();
    const cache = writeBuild(copy, 'C', modified);
    await visitRuns(session, 'once every file comes through', 'C', () => page.reload());
    const caches = () => page.evaluate(() => caches.keys());
    await waitFor(session.reader, 'the new build\'s cache alone', async () => (await caches()).join() === cache);
    await session.context.setOffline(true);
    await visitRuns(session, 'offline after the update', 'C', () => page.reload());
    console.log(`ran: ${ran.join('; ')}`);
  } finally {
    await session?.close();
    rmSync(copy, { recursive: true, force: true });
  }
}

// What `promise` gives, or a failure after a minute, long enough for a busy
// machine.
function within(promise, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}`)), 60000);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

// From the placement, a random fleet set (End) and the battle's first shot
// fired where the cursor starts (Space): whether the shot flashed, which calm
// mode holds back, leaving the background blue.
async function firstShotFlashes(page, reader) {
  await page.keyboard.press('End');
  await waitFor(reader, 'the battle legend', () => reader.has(BattleLegend));
  const from = reader.pictures.length;
  await page.keyboard.press('Space');
  await waitFor(reader, 'a mark at (5, 5)', () => reader.shotAt(5, 5));
  await waitFor(reader, 'the cursor back', () => reader.cursor() !== null);
  return reader.pictures.slice(from).some(picture => picture.background !== Blue);
}

// The calm box changed while the module is still on its way (held back by
// the server until then) is what the game plays by: ticked, the first shot
// leaves the background blue; unticked where the system asks for reduced
// motion, which starts the box ticked, the shot flashes.
async function calmWhileLoading() {
  for (const { motion, calm } of [{ motion: 'no-preference', calm: true }, { motion: 'reduce', calm: false }]) {
    const session = await openPage(site, { serving: { hold: ['/torvenhald.wasm'] } });
    try {
      const { page, server } = session;
      const reader = new ScreenReader(page, font);
      await page.emulateMedia({ reducedMotion: motion });
      await page.goto(session.url, { waitUntil: 'commit' });
      await within(server.held('/torvenhald.wasm'), 'the page to ask for torvenhald.wasm');
      if ((await page.locator('#calm').isChecked()) === calm)
        fail(`with ${motion} motion the box starts ${calm ? 'ticked' : 'unticked'}`);
      await page.locator('#calm').setChecked(calm);
      server.release();
      await waitFor(reader, 'the placement legend', () => reader.has(PlacementLegend));
      const flashed = await firstShotFlashes(page, reader);
      if (flashed === calm)
        fail(`the box ${calm ? 'ticked' : 'unticked'} while the module loaded, the shot ${flashed ? 'flashed' : 'did not flash'}`);
      if (session.problems.length > 0) fail(session.problems.join('\n'));
    } finally {
      await session.close();
    }
  }
}

// The boxes clicked before any of the page's scripts has run (the game's
// script held back by the server), each once or back and forth: the
// player's choice stands against what the page remembers and what the
// system asks for, is remembered, and is what the game plays by: a calm
// shot leaves the background blue, sound off schedules no cue.
async function boxesBeforeTheScript() {
  for (const { motion, stored, clicks, calm, sound } of [
    { motion: 'no-preference', stored: {}, clicks: ['#calm', '#sound'], calm: true, sound: false },
    { motion: 'reduce', stored: { 'torvenhald.calm': '1', 'torvenhald.sound': '0' },
      clicks: ['#calm', '#calm', '#sound', '#sound'], calm: false, sound: true },
  ]) {
    const what = `${clicks.join(' ')} under ${motion} motion, ${JSON.stringify(stored)} stored`;
    const session = await openPage(site, { serving: { hold: ['/torvenhald.js'] } });
    try {
      const { page, server } = session;
      const reader = new ScreenReader(page, font);
      await page.emulateMedia({ reducedMotion: motion });
      await page.addInitScript(stored => {
        for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
      }, stored);
      await page.goto(session.url, { waitUntil: 'commit' });
      await within(server.held('/torvenhald.js'), 'the page to ask for torvenhald.js');
      for (const box of clicks) await page.locator(box).click();
      if (await page.evaluate(() => typeof createTorvenhald !== 'undefined')) fail('the game\'s script ran before the clicks');
      server.release();
      await waitFor(reader, 'the placement legend', () => reader.has(PlacementLegend));
      const boxes = { calm: await page.locator('#calm').isChecked(), sound: await page.locator('#sound').isChecked() };
      if (boxes.calm !== calm || boxes.sound !== sound)
        fail(`${what}: the boxes are ${JSON.stringify(boxes)} once the page has loaded`);
      const kept = await page.evaluate(() => [localStorage.getItem('torvenhald.calm'), localStorage.getItem('torvenhald.sound')]);
      if (kept[0] !== (calm ? '1' : '0') || kept[1] !== (sound ? '1' : '0'))
        fail(`${what}: the page remembers calm ${kept[0]}, sound ${kept[1]}`);
      const flashed = await firstShotFlashes(page, reader);
      if (flashed === calm) fail(`${what}: the shot ${flashed ? 'flashed' : 'did not flash'}`);
      const cues = await page.evaluate(() => performance.getEntriesByName('torvenhald-sound').length);
      if ((cues > 0) !== sound) fail(`${what}: ${cues} cues scheduled`);
      if (session.problems.length > 0) fail(session.problems.join('\n'));
    } finally {
      await session.close();
    }
  }
}

await runCase(name, {
  'update-last-modified': () => acrossAnUpdate('last-modified'),
  'update-max-age': () => acrossAnUpdate('max-age'),
  'update-same-times': () => acrossAnUpdate('last-modified', { sameTimes: true }),
  'update-failing': updateWithAFileFailing,
  'update-records': recordsAcrossAnUpdate,
  'boxes-before-script': boxesBeforeTheScript,
  'calm-while-loading': calmWhileLoading,
});
