// Where the program's texts are: inert text in the page's own file, so that
// nothing of them holds up the first paint, or on the site a file of its own
// named by the program element's data-src.

// On the site the program's script (its host inside) is a file of its own:
// the worker starts from it, the main thread loads it as a script, and no
// script runs from text the page holds. Null in the page's own file.
export var programFile = document.getElementById("program").getAttribute("data-src");

export function programSource() { return document.getElementById("program").textContent; }
export function hostSource() { return document.getElementById("program-host").textContent; }
// The program's WebAssembly, in base64; none on the site, whose program
// fetches its own file.
export function wasmSource() {
  var element = document.getElementById("program-wasm");
  return element === null ? null : element.textContent;
}
