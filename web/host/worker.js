// The worker's side of the host: the page's "start" message brings the
// canvas, on which the program's context is made at once; then the program
// runs (program.js) and every message after is for it.
import { contextAttributes } from "./context.js";
import { runProgram } from "./program.js";

// A worker whose OffscreenCanvas cannot give WebGL 2 says so at once, and the page runs the
// program itself. From the page's own file the program's text comes in a
// message of its own, after the canvas (a worker started from the site's
// program file has the program already).
export function workerMain() {
  "use strict";
  var report = function (message) { self.postMessage(message); };
  // Every graphics context made here is counted on the page.
  var getContext = OffscreenCanvas.prototype.getContext;
  var seen = typeof WeakSet === "function" ? new WeakSet() : null;
  OffscreenCanvas.prototype.getContext = function () {
    var context = getContext.apply(this, arguments);
    if (context && seen && !seen.has(context)) {
      seen.add(context);
      report({ type: "contextMade" });
    }
    return context;
  };
  var handle = null;
  var start = null;            // { canvas, context, size } once the canvas has come
  var refused = false;         // no WebGL 2 here: the page takes over
  var programLoaded = typeof createPlonProgram === "function";
  var wasm = null;             // the program's WebAssembly in base64, from the page's own file

  // The context is made as soon as the canvas comes, before anything of the
  // program is compiled or even read, so that a browser whose workers cannot
  // draw WebGL 2 hands the start back at once. It is the program's own: the
  // window layer takes it.
  function takeCanvas(message) {
    var canvas = message.canvas, context = null;
    try {
      if (typeof WebGL2RenderingContext !== "undefined" && typeof requestAnimationFrame === "function")
        context = canvas.getContext("webgl2", contextAttributes);
    } catch (e) { /* none */ }
    if (context === null) {
      refused = true;
      report({ type: "noWebGL2" });
      return;
    }
    start = { canvas: canvas, context: context, size: message.size };
  }

  // Global code, as the page's starter ran this host (see page/start.js).
  function loadProgram(message) {
    (0, eval)(message.text + "\n//# sourceURL=dancing-plon-program.js\n");
    wasm = message.wasm;
    programLoaded = true;
  }

  self.onmessage = function (event) {
    var message = event.data;
    if (handle !== null) {
      handle(message);
      return;
    }
    if (refused) return;
    if (message.type === "start")
      takeCanvas(message);
    else if (message.type === "program")
      loadProgram(message);
    if (start === null || !programLoaded) return;
    handle = runProgram(start.canvas, report, { context: start.context, attributes: contextAttributes }, wasm);
    if (start.size) handle(start.size);
  };
}
