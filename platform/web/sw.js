// The page's service worker. It keeps every file of one build in a cache of
// that build's own, checked against the digests it was built with, so the
// game plays offline after one visit. A new build is fetched whole beside the
// old one; it takes over only when no page of the old one is open any more
// (the usual waiting of a new worker), so a page never mixes two builds.
'use strict';

const BUILD = @BUILD@;
const FILES = @FILES@;
const CACHE = 'toyphone-' + BUILD;

function hex(buffer) {
  return [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    try {
      await Promise.all(Object.entries(FILES).map(async ([name, digest]) => {
        const response = await fetch(name, {cache: 'no-cache'});
        if (!response.ok) throw new Error(name + ': ' + response.status);
        const body = await response.clone().arrayBuffer();
        if (hex(await crypto.subtle.digest('SHA-256', body)) !== digest) {
          throw new Error(name + ' is not of build ' + BUILD);
        }
        await cache.put(name, response);
      }));
    } catch (error) {
      // Half a build is no build: the next visit tries again.
      await caches.delete(CACHE);
      throw error;
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('toyphone-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (request.method !== 'GET' || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  // The page's address carries its settings (a tour, a seed): the page is the same file.
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!(name in FILES)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    return (await cache.match(name)) || fetch(request);
  })());
});
