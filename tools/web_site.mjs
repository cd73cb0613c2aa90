// The parts of the static site that are made from the others, once the page
// is built:
//   torvenhald-wasm.js  the module in a script, for the page opened from
//                       disk, where the browser fetches nothing;
//   build.json          the build: its name, made from the contents of the
//                       files a visit loads, and each file's SHA-256, which
//                       the service worker keeps whole;
//   sw.js               the service worker.
//
//   node tools/web_site.mjs SITE_DIR SERVICE_WORKER
import { createHash } from 'node:crypto';
import { copyFileSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

// What a visit loads, which the service worker keeps; the folder itself
// stands for index.html.
export const CachedFiles = ['index.html', 'page.css', 'page.js', 'torvenhald.js', 'torvenhald.wasm',
                            'manifest.webmanifest', 'icon.png', 'icon-192.png', 'icon-512.png',
                            'icon-maskable.png'];

// Writes the made files into `site`; gives the name of the worker's cache
// of this build.
export function writeSite(site, worker) {
  const module = readFileSync(join(site, 'torvenhald.wasm'));
  writeFileSync(join(site, 'torvenhald-wasm.js'),
                `// torvenhald.wasm, for the page opened from disk.\nwindow.torvenhaldWasm = '${module.toString('base64')}';\n`);
  const hash = createHash('sha256');
  const files = {};
  for (const file of CachedFiles) {
    const bytes = readFileSync(join(site, file));
    hash.update(file + '\0');
    hash.update(bytes);
    files[file] = createHash('sha256').update(bytes).digest('hex');
  }
  files['./'] = files['index.html'];
  const id = hash.digest('hex').slice(0, 16);
  writeFileSync(join(site, 'build.json'), JSON.stringify({ id, files }) + '\n');
  copyFileSync(worker, join(site, 'sw.js'));
  return `torvenhald-${id}`;
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [site, worker] = process.argv.slice(2);
  if (!site || !worker) {
    console.error('usage: node web_site.mjs SITE_DIR SERVICE_WORKER');
    process.exit(2);
  }
  writeSite(site, worker);
}
