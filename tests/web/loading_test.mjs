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
import { BattleLegend, Blue, PlacementLegend, ScreenReader, fail, loadFont, openPage, runCase, waitFor } from './lib.mjs';

const ServiceWorkerTemplate = fileURLToPath(new URL('../../src/frontends/web/service_worker.js', import.meta.url));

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
// every file last modified `age` ms ago, as a host that keeps the build's
// times shows them; gives the name of the worker's cache.
function writeBuild(copy, build, age) {
  const original = file => readFileSync(join(site, file));
  writeFileSync(join(copy, 'index.html'), original('index.html').toString()
    .replace('<head>', `<head>\n<meta name="torvenhald-build" content="${build}">`));
  writeFileSync(join(copy, 'page.css'), `${original('page.css')}\n:root { --torvenhald-build: ${build}; }\n`);
  writeFileSync(join(copy, 'page.js'), `${original('page.js')}\nwindow.torvenhaldPageBuild = '${build}';\n`);
  writeFileSync(join(copy, 'torvenhald.js'), `${original('torvenhald.js')}\nwindow.torvenhaldGameBuild = '${build}';\n`);
  writeFileSync(join(copy, 'torvenhald.wasm'),
                Buffer.concat([original('torvenhald.wasm'), customSection('torvenhald-build', build)]));
  const cache = writeSite(copy, ServiceWorkerTemplate);
  const then = new Date(Date.now() - age);
  for (const file of readdirSync(copy)) utimesSync(join(copy, file), then, then);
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
// of the files it ran, which must all be `build`.
async function visitRuns(session, what, build, visit) {
  session.reader = new ScreenReader(session.page, font);
  await visit();
  await waitFor(session.reader, `the placement ${what}`, () => session.reader.has(PlacementLegend));
  const builds = await buildsRun(session.page);
  const wrong = Object.entries(builds).filter(([, b]) => b !== build);
  if (wrong.length > 0)
    fail(`${what}, the page ran build ${build} expected, but ${wrong.map(([f, b]) => `${f} of ${b}`).join(', ')}`);
}

// After an update of the site that changes every file a visit runs, the
// first reload runs the new build whole, and so does the next, however the
// host tells the browser to cache the files; the worker's cache then holds
// the new build alone, which plays offline.
async function acrossAnUpdate(caching) {
  const copy = mkdtempSync(join(process.cwd(), 'torvenhald-site-'));
  let session = null;
  try {
    cpSync(site, copy, { recursive: true });
    writeBuild(copy, 'A', 30 * Day);
    session = await openPage(copy, { serving: { caching } });
    const { page, context } = session;
    await page.addInitScript(recordModuleBuilds);
    await visitRuns(session, 'on the first visit', 'A', () => page.goto(session.url));
    // A player who comes back finds the first visit's worker in charge, and
    // its fetches kept by the browser's HTTP cache as the headers allow.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
    await visitRuns(session, 'on a reload before the update', 'A', () => page.reload());

    const cache = writeBuild(copy, 'B', 10 * Day);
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

// What `promise` gives, or a failure after a minute, long enough for a busy
// machine.
function within(promise, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}`)), 60000);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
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
      await page.keyboard.press('End');
      await waitFor(reader, 'the battle legend', () => reader.has(BattleLegend));
      const from = reader.pictures.length;
      await page.keyboard.press('Space');
      await waitFor(reader, 'a mark at (5, 5)', () => reader.shotAt(5, 5));
      await waitFor(reader, 'the cursor back', () => reader.cursor() !== null);
      const flashed = reader.pictures.slice(from).some(picture => picture.background !== Blue);
      if (flashed === calm)
        fail(`the box ${calm ? 'ticked' : 'unticked'} while the module loaded, the shot ${flashed ? 'flashed' : 'did not flash'}`);
      if (session.problems.length > 0) fail(session.problems.join('\n'));
    } finally {
      await session.close();
    }
  }
}

await runCase(name, {
  'update-last-modified': () => acrossAnUpdate('last-modified'),
  'update-max-age': () => acrossAnUpdate('max-age'),
  'calm-while-loading': calmWhileLoading,
});
