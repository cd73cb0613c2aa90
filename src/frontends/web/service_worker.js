// The page's service worker: each build of the site kept whole in a cache of
// its own, so that a visit runs one build, every file of it, the old or the
// new, never some of each.
//
// build.json (written with the build) names the build and the SHA-256 of
// each of its files. At each visit the worker asks the network for it, past
// the browser's HTTP cache, so that a host that keeps old modification times
// or long caching headers cannot hide a new build. A build not yet kept is
// fetched file by file, past that cache too, each checked against its hash,
// and kept only once all have come; build.json goes into its cache last, as
// the mark of a build kept whole. The visit then runs from that cache, and
// the page's other requests from the same one. Where the network or any
// file fails, the visit runs the newest build kept whole.
'use strict';
const Prefix = 'torvenhald-';
const BuildFile = 'build.json';

// Each page's build, by its client: a page keeps the build it started with.
const pageBuilds = new Map();

function fresh(file) {
  return fetch(new Request(new URL(file, self.registration.scope), { cache: 'reload' }))
    .then(response => {
      if (!response.ok) throw new Error(`${file}: ${response.status}`);
      return response;
    });
}

function hex(buffer) {
  return [...new Uint8Array(buffer)].map(byte => byte.toString(16).padStart(2, '0')).join('');
}

// The build the site serves now, whole in its cache, else null.
async function keepServedBuild() {
  const listed = await fresh(BuildFile);
  const build = await listed.clone().json();
  const name = Prefix + build.id;
  if (await caches.has(name) && await (await caches.open(name)).match(BuildFile)) return name;
  const files = Object.entries(build.files);
  const responses = await Promise.all(files.map(async ([file, sha256]) => {
    const response = await fresh(file);
    const digest = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
    if (digest !== sha256) throw new Error(`${file} is not of build ${build.id}`);
    return response;
  }));
  const cache = await caches.open(name);
  await Promise.all(files.map(([file], i) => cache.put(new URL(file, self.registration.scope), responses[i])));
  await cache.put(new URL(BuildFile, self.registration.scope), listed);
  return name;
}

// The newest build kept whole, else null.
async function newestKept() {
  const names = (await caches.keys()).filter(name => name.startsWith(Prefix)).reverse();
  for (const name of names)
    if (await (await caches.open(name)).match(BuildFile)) return name;
  return null;
}

// Every other build's cache goes once a newer build runs.
async function dropAllBut(name) {
  for (const other of await caches.keys())
    if (other.startsWith(Prefix) && other !== name) await caches.delete(other);
}

// Pages closed or reloaded since.
async function forgetGonePages() {
  const open = new Set((await self.clients.matchAll({ includeUncontrolled: true })).map(client => client.id));
  for (const id of pageBuilds.keys()) if (!open.has(id)) pageBuilds.delete(id);
}

async function buildForVisit() {
  const served = await keepServedBuild().catch(() => null);
  if (served) await dropAllBut(served);
  return served ?? newestKept();
}

self.addEventListener('install', event => {
  event.waitUntil(keepServedBuild().then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(self.clients.claim());
});

// A response that the page must ask this worker for again on its next
// visit: the page's own memory of the files it loaded would otherwise
// answer a reload, as fresh as the host's headers say, without asking.
function askedAgain(response) {
  const headers = new Headers(response.headers);
  headers.set('Cache-Control', 'no-cache');
  headers.delete('Expires');
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

async function answer(event) {
  const request = event.request;
  let name;
  if (request.mode === 'navigate') {
    name = await buildForVisit();
    await forgetGonePages();
    if (name && event.resultingClientId) pageBuilds.set(event.resultingClientId, name);
  } else {
    name = pageBuilds.get(event.clientId) ?? await newestKept();
  }
  if (!name) return fetch(request);
  // The page's build has gone, replaced by a newer one: no file of another
  // build in its place.
  if (!(await caches.has(name))) return Response.error();
  const kept = await (await caches.open(name)).match(request, { ignoreSearch: true });
  // Not a file of the build (the module's script for the page from disk,
  // the worker itself): as the network has it.
  return kept ? askedAgain(kept) : fetch(request);
}

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(answer(event));
});
