// The page's service worker: the site's files kept in a cache named after
// their contents (the build writes the name and the list), so that a new
// build's files replace the old ones whole. The network comes first, so
// that a page online gets what the site serves now, never a stale file;
// the cache answers when the network fails.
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

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).catch(() =>
    caches.open(CacheName)
      .then(cache => cache.match(request, { ignoreSearch: true }))
      .then(response => response || Response.error())));
});
