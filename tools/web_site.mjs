// The parts of the static site that are made from the others, once the page
// is built:
//   torvenhald-wasm.js  the module in a script, for the page opened from
//                       disk, where the browser fetches nothing;
//   sw.js               the service worker, its cache named after the
//                       contents of the files it keeps.
//
//   node tools/web_site.mjs SITE_DIR SERVICE_WORKER_TEMPLATE
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

// What a visit loads, which the service worker keeps; the folder itself
// stands for index.html.
export const CachedFiles = ['index.html', 'page.css', 'page.js', 'torvenhald.js', 'torvenhald.wasm',
                            'manifest.webmanifest', 'icon.png', 'icon-192.png', 'icon-512.png',
                            'icon-maskable.png'];

export function writeSite(site, template) {
  const module = readFileSync(join(site, 'torvenhald.wasm'));
  writeFileSync(join(site, 'torvenhald-wasm.js'),
                `// torvenhald.wasm, for the page opened from disk.\nwindow.torvenhaldWasm = '${module.toString('base64')}';\n`);
  const hash = createHash('sha256');
  for (const file of CachedFiles) {
    hash.update(file + '\0');
    hash.update(readFileSync(join(site, file)));
  }
  const cacheName = `torvenhald-${hash.digest('hex').slice(0, 16)}`;
  const worker = readFileSync(template, 'utf8')
    .replace('@CACHE_NAME@', cacheName)
    .replace('@FILES@', JSON.stringify(['./', ...CachedFiles]));
  writeFileSync(join(site, 'sw.js'), worker);
  return cacheName;
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [site, template] = process.argv.slice(2);
  if (!site || !template) {
    console.error('usage: node web_site.mjs SITE_DIR SERVICE_WORKER_TEMPLATE');
    process.exit(2);
  }
  writeSite(site, template);
}
