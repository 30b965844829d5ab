// Offline play: keeps one build of the page in a cache named after its build id.
// Install: fetches every file of the build past the HTTP cache; a page that names another build (a
// deploy caught half-copied) fails the install, and the browser tries again at its next check.
// Waiting: a new build's worker waits until a page of the old one says it has everything it needs
// ('take-over'), so a running game never has its files swapped under it; the page asks at once
// when it has started, and the next load is the new build. Activate: deletes the caches of older
// builds. Fetch: the page itself comes from the network when it answers in time with a success (so
// a new build shows up on the next visit) and from the cache otherwise, a 404, a server error or a
// redirect to a portal's sign-in page included; the files of the build, which the page asks for
// with ?v=<build id>, come from the cache first.
'use strict';

const BUILD = '@BRICKGUARD_BUILD_ID@';
const CACHE = 'brickguard-' + BUILD;
const PAGE = './';
const FILES = [
  PAGE,
  'manifest.webmanifest',
  'icons/icon-192.png',
  'icons/icon-512.png',
  'icons/icon-maskable-512.png',
  'icons/apple-touch-icon.png',
  'analytics.json',
].concat(['style.css', 'shell.js', 'brickguard.js', 'brickguard.wasm', 'brickguard.data'].map((f) => f + '?v=' + BUILD));
const NETWORK_WAIT_MS = 3000;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((url) => new Request(url, { cache: 'reload' })))
        .then(() => cache.match(PAGE)))
      .then((page) => page.text())
      .then((html) => {
        // The page names its build in <meta name="brickguard-build">.
        if (!html.includes('<meta name="brickguard-build" content="' + BUILD + '">')) {
          throw new Error('the page on the server is not build ' + BUILD);
        }
      })
      .catch((e) => caches.delete(CACHE).then(() => { throw e; })));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('brickguard-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

function pageFromNetworkOrCache(request) {
  // The cached page stays the one this worker installed: it names exactly the files in its cache.
  const cached = () => caches.open(CACHE).then((cache) => cache.match(PAGE));
  return new Promise((resolve) => {
    let done = false;
    const finish = (response) => {
      if (!done && response) {
        done = true;
        resolve(response);
      }
    };
    const timer = setTimeout(() => cached().then(finish), NETWORK_WAIT_MS);
    fetch(request)
      .then((response) => {
        clearTimeout(timer);
        // Only a success wins over the cache; with nothing cached the answer is all there is.
        if (response.ok) finish(response);
        else cached().then((page) => finish(page || response));
      })
      .catch(() => {
        clearTimeout(timer);
        cached().then((response) => finish(response || Response.error()));
      });
  });
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(pageFromNetworkOrCache(request));
    return;
  }
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(request))
      .then((hit) => hit || fetch(request)));
});
