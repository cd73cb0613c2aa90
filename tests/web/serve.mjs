// A static file server for the page, on 127.0.0.1 only: what any file host
// does, and no more, but for the page's Content-Security-Policy, which it
// sends as a header too (a host can send what a meta tag cannot:
// frame-ancestors). Used by the browser tests; by hand:
//
//   node tests/web/serve.mjs build/web/site [PORT [CACHING]]
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

function fail(message) {
  throw new Error(message);
}

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.css': 'text/css; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
};

export const Policy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; " +
  "img-src 'self' data:; object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// The caching headers of a file of that modification time, as hosts send
// them: none, the time alone (which browsers take for a while of freshness
// of their own, a tenth of the file's age, and check with
// If-Modified-Since), or a year of freshness.
const Caching = {
  none: () => ({}),
  'last-modified': modified => ({ 'Last-Modified': modified.toUTCString() }),
  'max-age': () => ({ 'Cache-Control': 'public, max-age=31536000' }),
};

// Serves dir on a free port (or the one given); resolves to { url, requests,
// held, release, failing, close }, requests being every path asked for, in
// order. `caching` is one of Caching's keys. The answers for the paths in
// `hold` wait until release(): held(path) resolves once one is waiting. A
// path set in `failing` fails as a link or a host fails: 'drop' cuts the
// connection without an answer, 'refuse' answers 503.
export function serve(dir, port = 0, { caching = 'none', hold = [] } = {}) {
  const root = resolve(dir);
  const requests = [];
  const cachingHeaders = Caching[caching] ?? fail(`no caching ${caching}`);
  let release;
  const released = new Promise(done => { release = done; });
  const waiting = new Map();
  const failing = new Map();
  const arrived = path => {
    if (!waiting.has(path)) {
      let done;
      waiting.set(path, { promise: new Promise(resolve => { done = resolve; }), done });
    }
    return waiting.get(path);
  };
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    requests.push(path);
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    if (hold.includes(path)) {
      arrived(path).done();
      await released;
    }
    const failure = failing.get(path);
    if (failure === 'drop') {
      request.socket.destroy();
      return;
    }
    if (failure === 'refuse') {
      response.writeHead(503).end();
      return;
    }
    try {
      const [body, { mtime }] = await Promise.all([readFile(file), stat(file)]);
      // Whole seconds, as the header has them.
      const modified = new Date(Math.floor(mtime.getTime() / 1000) * 1000);
      const since = Date.parse(request.headers['if-modified-since'] ?? '');
      if (caching === 'last-modified' && since >= modified.getTime()) {
        response.writeHead(304, cachingHeaders(modified)).end();
        return;
      }
      response.writeHead(200, {
        'Content-Type': Types[extname(file)] ?? 'application/octet-stream',
        'Content-Length': body.length,
        'Content-Security-Policy': Policy,
        'X-Content-Type-Options': 'nosniff',
        ...cachingHeaders(modified),
      });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => {
      done({
        url: `http://127.0.0.1:${server.address().port}/`,
        requests,
        held: path => arrived(path).promise,
        release,
        failing,
        close: () => new Promise(closed => {
          release();
          server.closeAllConnections();
          server.close(closed);
        }),
      });
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [dir, port, caching] = process.argv.slice(2);
  if (!dir) {
    console.error(`usage: node serve.mjs DIR [PORT [${Object.keys(Caching).join('|')}]]`);
    process.exit(2);
  }
  const { url } = await serve(dir, Number(port ?? 8000), { caching });
  console.log(`serving ${resolve(dir)} at ${url}`);
}
