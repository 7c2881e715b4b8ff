// The remembered picture: the site keeps the last picture worn (as the BMP
// the program took) in this browser's own storage (IndexedDB), and wears it
// again on the next visit. The single page, opened from disk, goes without.
import { programFile } from "./program_source.js";

function pictureStore(then) {
  if (programFile === null || typeof indexedDB === "undefined") return;
  var request;
  try { request = indexedDB.open("dancing-plon", 1); } catch (e) { return; }
  request.onupgradeneeded = function () { request.result.createObjectStore("pictures"); };
  request.onsuccess = function () {
    var db = request.result;
    try { then(db.transaction("pictures", "readwrite").objectStore("pictures")); } catch (e) { /* storage refused */ }
  };
  request.onerror = function () { /* private browsing may refuse: the picture is not kept */ };
}

export function rememberPicture(name, bmp) {
  pictureStore(function (store) { store.put({ name: name, bmp: bmp }, "last"); });
}

export function forgetPicture() {
  pictureStore(function (store) { store.delete("last"); });
}

// Calls `then` with the kept { name, bmp } (or nothing) once it is read.
export function readKeptPicture(then) {
  pictureStore(function (store) {
    var read = store.get("last");
    read.onsuccess = function () { then(read.result); };
  });
}
