// SPDX-License-Identifier: GPL-2.0-or-later
// The page's service worker: it keeps the page's files and the pack, so the page opens again
// without a network. velra-pack web writes each file's SHA-256 below; a file is kept under its
// name and the start of its digest, so a page published again has other names, its worker
// other bytes, and the browser installs it and drops the old files.
"use strict";
const files = /*velra:files*/{}/*/velra:files*/;
const digest = name => files[name] || "";
// One cache per page and publication: pages in other folders of the host keep their own.
const cachePrefix = "velra " + self.registration.scope + " ";
const cacheName = cachePrefix + (digest("index.html") || "unpublished").slice(0, 16);
const keyOf = name => name === "index.html" ? "index.html" : name + "?v=" + digest(name).slice(0, 16);
// The kept files by their whole address: a page elsewhere under the same host is not this one.
const here = name => new URL(name, self.location).href;
const kept = new Set(Object.keys(files).map(name => here(keyOf(name))));
const pageAddresses = new Set([here("./"), here("index.html")]);

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), x => x.toString(16).padStart(2, "0")).join("");
}

// Every file fetched past the browser's cache and checked against its digest: a page half
// uploaded is not kept, and the worker already installed goes on serving the whole one.
async function keep(cache, name) {
  const response = await fetch(keyOf(name), { cache: "no-store" });
  if (!response.ok) throw new Error(name + ": " + response.status);
  const bytes = await response.clone().arrayBuffer();
  if (hex(await crypto.subtle.digest("SHA-256", bytes)) !== digest(name)) {
    throw new Error(name + ": not the published file");
  }
  await cache.put(here(keyOf(name)), response);
}

self.addEventListener("install", event => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    await Promise.all(Object.keys(files).map(name => keep(cache, name)));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", event => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(cachePrefix) && name !== cacheName) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", event => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  url.hash = "";
  if (request.mode === "navigate") {
    url.search = "";
    if (!pageAddresses.has(url.href)) return;
    // The page from the network while there is one, so a new publication shows at once; the
    // kept one without.
    event.respondWith(fetch(request).catch(async () =>
      (await caches.match(here("index.html"), { cacheName })) || Response.error()));
    return;
  }
  if (!kept.has(url.href)) return;
  event.respondWith((async () =>
    (await caches.match(url.href, { cacheName })) || fetch(request))());
});
