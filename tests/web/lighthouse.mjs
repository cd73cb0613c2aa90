// Lighthouse (12.2.3, pinned by package-lock.json, installed by npm ci into
// PLAYWRIGHT_PREFIX) on the page served on 127.0.0.1, in Debian's chromium
// started by Lighthouse's own chrome-launcher: its default run, a phone on
// a slow network.
//
//   node lighthouse.mjs check SITE   accessibility, best practices and SEO
//                                    at 1, no layout shift; fails otherwise
//   node lighthouse.mjs bench SITE   the figures alone, the performance
//                                    score and the first paint among them
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromiumPath, fail, run } from './lib.mjs';
import { serve } from './serve.mjs';

const [mode, site] = process.argv.slice(2);
if (!['check', 'bench'].includes(mode) || !site) {
  console.error('usage: node lighthouse.mjs check|bench SITE');
  process.exit(2);
}

function installed(name, entry) {
  const prefix = process.env.PLAYWRIGHT_PREFIX;
  if (!prefix) fail('PLAYWRIGHT_PREFIX is not set: the folder where npm ci installed lighthouse');
  return import(pathToFileURL(join(resolve(prefix), 'node_modules', name, entry)).href);
}

await run(`lighthouse.${mode}`, async () => {
  const { default: lighthouse } = await installed('lighthouse', 'core/index.js');
  const chromeLauncher = await installed('chrome-launcher', 'dist/index.js');
  const server = await serve(site);
  let result;
  try {
    // No sandbox, as playwright starts it: the tests may run as root.
    const chrome = await chromeLauncher.launch({
      chromePath: chromiumPath(),
      chromeFlags: ['--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run',
                    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    });
    try {
      result = await lighthouse(server.url, {
        port: chrome.port,
        output: 'json',
        logLevel: 'error',
        onlyCategories: ['performance', 'accessibility', 'best-practices', 'seo'],
      });
    } finally {
      await chrome.kill();
    }
  } finally {
    await server.close();
  }
  const { categories, audits, runtimeError, runWarnings } = result.lhr;
  if (runtimeError) fail(`Lighthouse: ${runtimeError.code} ${runtimeError.message}`);
  for (const warning of runWarnings) console.log(`Lighthouse warns: ${warning}`);
  const score = id => categories[id].score;
  const shift = audits['cumulative-layout-shift'].numericValue;
  console.log(`lighthouse ${result.lhr.lighthouseVersion}, ${result.lhr.environment.hostUserAgent}`);
  console.log(`lighthouse performance ${score('performance')}, accessibility ${score('accessibility')}, ` +
              `best practices ${score('best-practices')}, seo ${score('seo')}`);
  console.log(`lighthouse first_contentful_paint_ms ${audits['first-contentful-paint'].numericValue.toFixed(0)}, ` +
              `largest_contentful_paint_ms ${audits['largest-contentful-paint'].numericValue.toFixed(0)}, ` +
              `total_blocking_time_ms ${audits['total-blocking-time'].numericValue.toFixed(0)}, ` +
              `cumulative_layout_shift ${shift}`);
  if (mode === 'bench') return;
  const failed = [];
  for (const id of ['accessibility', 'best-practices', 'seo'])
    if (score(id) !== 1) {
      failed.push(`${id} at ${score(id)}`);
      for (const ref of categories[id].auditRefs)
        if (ref.weight > 0 && audits[ref.id].score !== null && audits[ref.id].score < 1)
          failed.push(`  ${ref.id}: ${audits[ref.id].title}`);
    }
  if (shift !== 0) failed.push(`a layout shift of ${shift}`);
  if (failed.length > 0) fail(failed.join('\n'));
});
