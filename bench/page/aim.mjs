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
  await page.goto(`${server.url}aim.html?games=${games}`, { timeout: 0 });
  console.log(`${await figures} cpu_slowed=4 browser="${browser.version()}"`);
} finally {
  await browser.close();
  await server.close();
}
