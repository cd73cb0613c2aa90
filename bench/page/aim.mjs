// The hard computer's time per shot in Debian's chromium, the processor
// slowed four times through the DevTools protocol as Lighthouse's phone run
// slows it: the page of aim.html plays whole games and writes the mean and
// the worst shot to the console. Figures only; nothing passes or fails.
//
//   PLAYWRIGHT_PREFIX=... node aim.mjs FOLDER [GAMES]
//
// FOLDER: where the web build wrote aim.html and its module (aim-bench in
// the Emscripten build tree).
import { launchChromium } from '../../tests/web/lib.mjs';
import { serve } from '../../tests/web/serve.mjs';

const [folder, games = '1000'] = process.argv.slice(2);
if (!folder) {
  console.error('usage: node aim.mjs FOLDER [GAMES]');
  process.exit(2);
}
// A thousand games took twelve minutes on a loaded machine; five seconds a
// game is far more, yet ends a run whose page never writes its figures.
const limitMs = 5000 * Number(games);
let timer;
const server = await serve(folder);
const browser = await launchChromium();
try {
  const page = await (await browser.newContext()).newPage();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  const figures = new Promise((resolve, reject) => {
    page.on('console', message => {
      if (message.text().startsWith('page_shot_time:')) resolve(message.text());
      else if (message.type() === 'error') reject(new Error(message.text()));
    });
    page.on('pageerror', reject);
  });
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`no figures from the page within ${limitMs / 1000} s`)), limitMs);
  });
  // The figures may come, or the page fail, before the page has loaded.
  await Promise.race([page.goto(`${server.url}aim.html?games=${games}`, { timeout: limitMs }), figures, late]);
  console.log(`${await Promise.race([figures, late])} cpu_slowed=4 browser="${browser.version()}"`);
} finally {
  clearTimeout(timer);
  await browser.close();
  await server.close();
}
