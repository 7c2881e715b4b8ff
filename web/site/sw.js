// The site's service worker. At install it keeps every file of this build
// (index.html, manifest and the versioned files) in a cache of its own
// version, all or nothing; from then on it answers from that cache and asks
// the network only for what is not there. A new build (its sw.js differs)
// installs beside it, takes over, and removes the older caches, so a visit
// gets one build whole, never parts of two. The build fills in the version
// and the list.
"use strict";
var version = "@VERSION@";
var files = @FILES@;
var cacheName = "dancing-plon-" + version;

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(cacheName).then(function (cache) {
    // Past the browser's own cache: the files as the host has them now.
    return cache.addAll(files.map(function (file) { return new Request(file, { cache: "reload" }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf("dancing-plon-") === 0 && name !== cacheName;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET") return;
  // The page, at the folder's address or as index.html, with any query.
  var page = request.mode === "navigate" && /\/(index\.html)?$/.test(new URL(request.url).pathname);
  event.respondWith(caches.open(cacheName).then(function (cache) {
    return cache.match(page ? "./" : request, { ignoreVary: true });
  }).then(function (kept) { return kept || fetch(request); }));
});
