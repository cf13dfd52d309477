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

// The program's Worker, where the page is not isolated, waits for its keys
// in a request to this address (way_request.js): each is held until the
// page, asked on the channel, answers with the keys after the offset it
// names, once one has come or the wait's time is up. Nothing of the run is
// kept here.
const KEYS = new URL('vortano-keys', self.location.href).pathname;
const keyChannel = new BroadcastChannel('vortano-keys');
const asked = new Map();
// This instance's own names for its requests: a page's late answer to a
// request of an instance the browser has since stopped answers no other.
const INSTANCE = crypto.randomUUID();
let asks = 0;
// How long past its own wait a request waits for a page that may have gone.
const GONE_MS = 5000;

keyChannel.onmessage = ({ data }) => asked.get(data?.answer)?.(data.bytes);

function keysAfter(url) {
  const query = Object.fromEntries(url.searchParams);
  const ask = `${INSTANCE}/${(asks += 1)}`;
  return new Promise((resolve) => {
    const answer = (bytes) => {
      clearTimeout(timer);
      asked.delete(ask);
      resolve(new Response(bytes, {
        headers: { 'Content-Type': 'application/octet-stream', 'Cache-Control': 'no-store', 'X-Vortano-Keys': '1' },
      }));
    };
    const timer = setTimeout(() => answer(new Uint8Array(0)), Number(query.wait) + GONE_MS);
    asked.set(ask, answer);
    keyChannel.postMessage({ ...query, ask });
  });
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (url.pathname === KEYS) {
    event.respondWith(keysAfter(url));
    return;
  }
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const key = request.mode === 'navigate' && url.pathname.endsWith('/') ? new URL('./', self.location.href).href : request;
    const cached = await cache.match(key, { ignoreSearch: true });
    return isolated(cached ?? await fetch(request));
  })());
});
