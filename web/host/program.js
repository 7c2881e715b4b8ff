// The program's host, on whichever thread the program runs: a dedicated
// worker given the canvas as an OffscreenCanvas (worker.js), or the page's
// main thread. The page sends it messages through `handle`; it reports what
// the program does (frames, their work, its output, its end) through `report`.
import { bytesFromBase64 } from "./base64.js";

// The program (Emscripten's createPlonProgram, inlined beside this script)
// starts with plonStart. Frames come from requestAnimationFrame, at most 60 a
// second whatever the screen's rate; keys and new sizes reach the program
// between frames. Every call into the program passes
// through `call`, where exit() arrives as the thrown ExitStatus: the one way
// its end is seen, whatever Emscripten does with its own exit hooks.
// In a worker `handle` and `report` go through postMessage; on the main
// thread they are plain calls.

// Frames are reported in batches; the first at once.
var reportEvery = 4;

// At most this many frames a second: each frame is one step of the dance,
// which was made for 60. A screen refreshing faster (120, 144 Hz) gets a
// frame only in the callbacks that come when one is due.
var frameRate = 60;

// `madeContext`: { context, attributes }, the context a worker made, or null.
// `wasm`: the program's WebAssembly in base64, or null where the program
// fetches its own file (the site). Returns `handle`, for the page's messages.
export function runProgram(canvas, report, madeContext, wasm) {
  "use strict";
  var program = null;          // the started module, once its WebAssembly is ready
  var ended = false;
  var contextLost = false;
  var hidden = false;          // the page is hidden: no frames
  var frameRequested = false;
  var frameDue = null;         // when the next frame is due, on requestAnimationFrame's clock
  var frames = 0, workMs = 0, reportedFrames = 0;
  var wantedSize = null;       // { width, height } in device pixels, from the page
  var bufferLimit = null;
  var loseContext = null;      // WEBGL_lose_context, for the tests' lost graphics
  var pictureShownAfter = null;   // the picture message whose first frame is still to be reported

  function now() { return performance.timeOrigin + performance.now(); }   // the same clock on every thread

  function end(status, error) {
    if (ended) return;
    ended = true;
    report({ type: "ended", status: status, error: error || null, frames: frames, workMs: workMs });
  }

  // Calls the program; whatever it throws ends it, once.
  function call(name) {
    if (ended) return undefined;
    try {
      return program[name].apply(null, Array.prototype.slice.call(arguments, 1));
    } catch (thrown) {
      if (thrown && thrown.name === "ExitStatus")
        end(thrown.status, null);
      else if (thrown && thrown.name === "PlonNoWebGL2") {
        ended = true;
        report({ type: "noWebGL2" });
      } else
        end(null, String(thrown));
      return undefined;
    }
  }

  // ---- Frames ----------------------------------------------------------------

  function requestFrame() {
    if (frameRequested || ended) return;
    frameRequested = true;
    requestAnimationFrame(frame);
  }

  // No larger than WebGL draws, at the same shape. The limit is asked once,
  // while the context is there.
  function withinLimits(size) {
    var gl = program.ctx;
    if (bufferLimit === null && gl && !gl.isContextLost()) {
      var dims = gl.getParameter(gl.MAX_VIEWPORT_DIMS);
      bufferLimit = Math.min(gl.getParameter(gl.MAX_RENDERBUFFER_SIZE), dims[0], dims[1]);
    }
    if (bufferLimit === null) return size;
    var scale = Math.min(1, bufferLimit / size.width, bufferLimit / size.height);
    return { width: Math.max(1, Math.floor(size.width * scale)), height: Math.max(1, Math.floor(size.height * scale)) };
  }

  // Between frames, before the next is drawn: the program's reshape hears of
  // each new size, as GLUT tells it of a resized window.
  function resizeIfWanted() {
    if (wantedSize === null || wantedSize.width < 1 || wantedSize.height < 1) return;
    var size = withinLimits(wantedSize);
    if (size.width === canvas.width && size.height === canvas.height) return;
    canvas.width = size.width;
    canvas.height = size.height;
    report({ type: "buffer", width: size.width, height: size.height });
    call("_plonWindowReshape", size.width, size.height);
  }

  // Frame n is due n intervals after the first, so the rate does not drift.
  // A callback up to a quarter of an interval early still draws: a 60 Hz
  // screen's callbacks jitter around their due times, and skipping one of
  // them would halve the rate for a frame. A 120 Hz screen's in-between
  // callbacks come half an interval early and are skipped. (At 144 Hz the
  // callbacks after a frame come 9.7 ms early, skipped, then 2.8 ms early,
  // drawn: as each frame moves the due time on by exactly one interval, that
  // is still 60 a second.) A frame more than an interval late (after a pause,
  // or on a machine that cannot keep up) starts the schedule again from
  // itself, so no burst follows to catch up.
  var frameInterval = 1000 / frameRate;
  var earlyAllowed = frameInterval / 4;

  function frame(time) {
    frameRequested = false;
    if (ended || contextLost || hidden) return;   // skips the frame, and with it the request for the next
    if (!call("_plonWindowReady")) {     // the shaders still compile
      requestFrame();
      return;
    }
    if (frameDue !== null && time < frameDue - earlyAllowed) {   // too soon after the last frame
      requestFrame();
      return;
    }
    frameDue = (frameDue === null || time - frameDue > frameInterval ? time : frameDue) + frameInterval;
    resizeIfWanted();
    var start = performance.now();
    call("_plonWindowDisplay");          // asks for the next frame itself
    workMs += performance.now() - start;
    frames++;
    if (ended) return;
    if (pictureShownAfter !== null) {
      report({ type: "pictureShown", id: pictureShownAfter, at: now() });
      pictureShownAfter = null;
    }
    if (frames === 1 || frames - reportedFrames >= reportEvery) {
      reportedFrames = frames;
      report({ type: "frames", frames: frames, workMs: workMs, at: now() });
    }
  }

  // ---- Lost graphics -----------------------------------------------------------

  // Drawing pauses; when the context comes back, the GL layer puts back what
  // it had on the GPU and the figure carries on where it was.
  canvas.addEventListener("webglcontextlost", function (event) {
    event.preventDefault();   // without this the browser never gives it back
    if (ended) return;
    contextLost = true;
    report({ type: "lost", frames: frames, workMs: workMs });
  });
  canvas.addEventListener("webglcontextrestored", function () {
    if (ended || !contextLost) return;
    call("_plonRestoreGraphics");
    contextLost = false;
    report({ type: "restored" });
    requestFrame();
  });

  // ---- The visitor's picture ------------------------------------------------------

  // A BMP file's bytes go to the program's own reader, which either puts the
  // picture on the figure from the next frame on or says why not; "original"
  // puts back the picture the program started with. The answer goes back with
  // the message's id, and the first frame that shows it is reported too.
  function usePicture(message) {
    var error;
    if (message.original) {
      error = call("_plonUseOriginalPicture");
    } else {
      var bytes = new Uint8Array(message.bytes);
      var at = call("_plonPictureBytes", bytes.length);
      if (ended) return;
      if (at !== 0) program.HEAPU8.set(bytes, at);   // none: no memory, and the program says so next
      error = call("_plonUsePicture");
    }
    if (ended) return;
    error = error ? program.UTF8ToString(error) : null;
    if (error === null) pictureShownAfter = message.id;
    report({ type: "picture", id: message.id, error: error,
             heapBytes: call("_plonHeapBytes"), heapInUseBytes: call("_plonHeapInUseBytes") });
  }

  // ---- The page's messages -------------------------------------------------------

  function handle(message) {
    switch (message.type) {
    case "key":
      if (program !== null && !contextLost)
        call(message.special ? "_plonWindowSpecialKey" : "_plonWindowKeyboard", message.code);
      break;
    case "visibility":
      hidden = message.hidden;
      if (!hidden && program !== null) requestFrame();
      break;
    case "size":
      wantedSize = { width: message.width, height: message.height };
      break;
    case "picture":
      if (program !== null) usePicture(message);
      break;
    case "loseGraphicsForTest":
      loseContext = loseContext || program.ctx.getExtension("WEBGL_lose_context");
      loseContext.loseContext();
      break;
    case "restoreGraphicsForTest":
      loseContext.restoreContext();
      break;
    }
  }

  // ---- The start ---------------------------------------------------------------------

  createPlonProgram({
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { report({ type: "stderr", line: text }); },
    onAbort: function (what) { end(null, String(what)); },
    plonRequestFrame: requestFrame,
    plonMadeContext: madeContext || null,   // { context, attributes }, made by the worker
    wasmBinary: wasm ? bytesFromBase64(wasm) : null,
  }).then(function (started) {
    program = started;
    call("_plonStart");
    if (!ended)
      report({ type: "context", parallelShaderCompile: Boolean(program.parallelShaderCompile) });
  }, function (error) {
    end(null, String(error));
  });

  return handle;
}
