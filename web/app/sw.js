// The site's service worker: every file of this build that the pages use in
// a cache of its own, the site served from it (so that after one visit it
// works with no network), and every answer given the headers of cross-origin
// isolation, which a plain static host does not send and the program's
// Worker needs. The source tarball is not kept: it is fetched when its link
// is followed. tools/build-web-site fills in the build's version and the
// files; the pages register the worker once they have started.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = `vortano-${VERSION}`;

const ISOLATION = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
  'Cross-Origin-Resource-Policy': 'same-origin',
};

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Checked with the server, so that no file of an older build comes
    // from the browser's HTTP cache, and taken from it when unchanged.
    await cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

// A new build's cache replaces the old ones.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('vortano-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

function isolated(response) {
  if (response.type === 'opaque' || response.type === 'opaqueredirect') return response;
  const headers = new Headers(response.headers);
  for (const [name, value] of Object.entries(ISOLATION)) headers.set(name, value);
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const key = request.mode === 'navigate' && url.pathname.endsWith('/') ? new URL('./', self.location.href).href : request;
    const cached = await cache.match(key, { ignoreSearch: true });
    return isolated(cached ?? await fetch(request));
  })());
});
