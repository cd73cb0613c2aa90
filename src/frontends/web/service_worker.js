// The page's service worker: the site's files kept in a cache named after
// their contents (the build writes the name and the list), so that a new
// build's files replace the old ones whole. The network comes first, past
// the browser's HTTP cache, so that a page online gets what the site serves
// now whatever caching headers the host sends: the HTTP cache would give
// files of the old build beside the new ones that the worker's install has
// just fetched. The worker's cache answers when the network fails.
'use strict';
const CacheName = '@CACHE_NAME@';
const Files = @FILES@;

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CacheName)
    .then(cache => cache.addAll(Files.map(file => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

// Another build's cache goes as this one takes over.
self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names
      .filter(name => name.startsWith('torvenhald-') && name !== CacheName)
      .map(name => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// A response that the page must ask this worker for again on its next
// visit: the page's own memory of the files it loaded would otherwise
// answer a reload, as fresh as the host's headers say, without asking.
function askedAgain(response) {
  if (response.type !== 'basic' && response.type !== 'default') return response;
  const headers = new Headers(response.headers);
  headers.set('Cache-Control', 'no-cache');
  headers.delete('Expires');
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request, { cache: 'no-store' })
    .catch(() => caches.open(CacheName)
      .then(cache => cache.match(request, { ignoreSearch: true }))
      .then(response => response || Response.error()))
    .then(askedAgain));
});
