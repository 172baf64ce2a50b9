// The page's service worker: keeps every file of one version of the page in
// a cache named by that version and answers from it, so that the page loads
// and starts with no network. A new version fills a cache of its own, and
// only once every one of its files is there does it take over and the old
// one go: until then the old version keeps working as it was.
"use strict";
const version = /*HIJAIYAH_VERSION*/null;
const files = /*HIJAIYAH_FILES*/null;
const cacheName = "hijaiyah-" + version;
const scope = self.registration.scope;
// The same choice the page makes: the gzip copy of the data where it can be unpacked.
const dataFile = typeof DecompressionStream === "function" ? files.dataGz : files.data;
const wanted = [files.page, dataFile].concat(files.always);

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    for (const name of wanted) {
      const url = new URL(name, scope).href;
      // The page puts what it downloads here itself: nothing is fetched twice.
      if (await cache.match(url)) continue;
      // The page itself always from the server, not from the browser's cache.
      const response = await fetch(url, { cache: name === files.page ? "no-cache" : "default" });
      if (!response.ok) throw new Error(name + ": " + response.status);
      await cache.put(url, response);
    }
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("hijaiyah-") && name !== cacheName) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // A resumed download asks for part of a file: the network's business.
  if (request.headers.has("range")) return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    // Every address of the page (with its ?scene= or ?seed=, or the folder) is the page.
    const key = request.mode === "navigate" ? new URL(files.page, scope).href : request.url;
    const hit = await cache.match(key);
    return hit || fetch(request);
  })());
});
