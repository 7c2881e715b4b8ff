// The canvas the program draws on. It is replaced, once, by a fresh one in
// the same place when a worker could not take it (start.js): read it through
// currentCanvas(), never keep it.

var canvas = document.getElementById("canvas");

export function currentCanvas() { return canvas; }

// A new canvas, the same in every way, in the old one's place; returns both.
export function replaceCanvas() {
  var old = canvas, fresh = canvas.cloneNode(false);
  canvas.parentNode.replaceChild(fresh, canvas);
  canvas = fresh;
  return { old: old, fresh: fresh };
}
