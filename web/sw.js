// Keeps the build this worker was made with, so the game starts offline. The site builder
// writes the build's hash and its file list below; a new build changes this file, the browser
// installs the new worker, and the new worker drops the old build's cache.
'use strict';

const BUILD = '@BUILD@';
// Every file of the build, with the start of its SHA-256: the page asks for the game's files
// as NAME?v=HASH, and so does the install below, so one download fills the HTTP cache for both.
const VERSIONS = @VERSIONS@;
const FILES = Object.keys(VERSIONS);
const PREFIX = 'marimo-squad-';
const CACHE = PREFIX + BUILD;
// Put beside the page by the host, not by the build: fresh when online, the last copy offline.
const FRESH = ['config.json'];

const scope = new URL(self.registration.scope);

function fileOf(url) {
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = decodeURIComponent(url.pathname.slice(scope.pathname.length));
  return name === '' ? 'index.html' : name;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Kept under the plain name; fetched under the versioned one, which no earlier build used.
    await Promise.all(FILES.map(async (name) => {
      // The page leaves the big files here after its own download, checked against their hash.
      if (await cache.match(new URL(name, scope).href)) return;
      const response = await fetch(new URL(`${name}?v=${VERSIONS[name]}`, scope));
      if (!response.ok) throw new Error(`${name}: ${response.status}`);
      await cache.put(new URL(name, scope).href, response);
    }));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

async function fromCache(name, request) {
  const cache = await caches.open(CACHE);
  const hit = await cache.match(new URL(name, scope).href);
  return hit || fetch(request);
}

async function freshFirst(name, request) {
  const cache = await caches.open(CACHE);
  const key = new URL(name, scope).href;
  try {
    const response = await fetch(request, { cache: 'no-cache' });
    if (response.ok) await cache.put(key, response.clone());
    else if (response.status === 404) await cache.delete(key);
    return response;
  } catch (e) {
    const hit = await cache.match(key);
    if (hit) return hit;
    return new Response('', { status: 404, statusText: 'offline' });
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  let name = fileOf(url);
  if (name === null) return;
  if (request.mode === 'navigate') name = 'index.html';
  if (FRESH.includes(name)) {
    event.respondWith(freshFirst(name, request));
  } else if (FILES.includes(name)) {
    event.respondWith(fromCache(name, request));
  }
});
