// The program's start, once the page has painted: in a worker handed the
// canvas (transferControlToOffscreen), or on this thread where a worker
// cannot draw WebGL 2 (or the address asks for it with ?thread=main).
import { timed } from "./page_work.js";
import { connectProgram, connected } from "./connection.js";
import { currentCanvas, replaceCanvas } from "./canvas.js";
import { sizeForStart, sizeSentWithStart, sendSizeAgain, followCanvas } from "./buffer.js";
import { programEnded } from "./program_state.js";
import { programFile, programSource, hostSource, wasmSource } from "./program_source.js";
import { onReport } from "./reports.js";

// The longest the program waits for the page's first paint to be reported.
var paintWaitMs = 10000;

var worker = null;   // the program's worker, where it runs in one

function loadProgramScript(then) {
  var script = document.createElement("script");
  script.setAttribute("data-started-by", "page");
  if (programFile === null) {
    script.textContent = programSource() + "\n" + hostSource();
    document.body.appendChild(script);
    then();
    return;
  }
  script.onload = then;
  script.onerror = function () { programEnded(null, "the program's script " + programFile + " could not be loaded"); };
  script.src = programFile;
  document.body.appendChild(script);
}

// From the page's own file the worker starts from this small script, and
// its first message is the host's text, which the worker runs itself. The
// host is handed the canvas next and makes its context at once: a browser
// whose workers cannot draw says so before the program's text (440 kB, the
// message after) is even read. (A Blob of the whole text made here would
// cost this thread 15-50 ms right after the first paint, encoding and
// registering 440 kB; the messages hand the texts over as they are. The
// worker runs them as global code: WebKit refuses importScripts of a Blob
// URL in a worker of a page opened from disk.)
var workerStarter =
  "self.onmessage = function (event) {\n" +
  "  self.onmessage = null;\n" +
  "  (0, eval)(event.data + '\\n//# sourceURL=dancing-plon-host.js\\n');\n" +
  "  plonHost.workerMain();\n" +
  "};\n";

// The program's worker, with its handlers; false where it cannot be made.
// From the page's own file its host is handed over at once.
function makeWorker() {
  var url = programFile !== null ? null
    : URL.createObjectURL(new Blob([workerStarter], { type: "text/javascript" }));
  try {
    worker = new Worker(programFile !== null ? programFile : url);
  } catch (e) {
    if (url !== null) URL.revokeObjectURL(url);
    return false;
  }
  worker.onmessage = timed(function (event) {
    if (url !== null) { URL.revokeObjectURL(url); url = null; }
    onReport(event.data);
  });
  worker.onerror = function (event) {
    event.preventDefault();
    plon.errors.push("worker: " + event.message);
    programEnded(null, event.message);
  };
  if (programFile === null)
    worker.postMessage(hostSource());
  return true;
}

// The start in short tasks of their own, so that no one of them holds this
// thread up for long: the worker made (unless it already is); the canvas
// handed over, then (from the page's own file) the program's text.
function startInWorker() {
  plon.thread = "worker";
  if (worker === null && !makeWorker()) {
    startOnMainThread();
    return;
  }
  setTimeout(function () {
    handCanvasToWorker();
    if (programFile === null)
      setTimeout(function () {
        if (worker !== null && !plon.ended)   // not refused in the meantime
          worker.postMessage({ type: "program", text: programSource(), wasm: wasmSource() });
      }, 0);
  }, 0);
}

function handCanvasToWorker() {
  if (plon.ended) return;   // the worker failed to start
  var offscreen = currentCanvas().transferControlToOffscreen();
  worker.postMessage({ type: "start", canvas: offscreen, size: sizeForStart() }, [offscreen]);
  sizeSentWithStart();
  connectProgram(function (message, transfer) { worker.postMessage(message, transfer || []); });
}

// Here, in the page: the program's script runs as a script of the page. A
// worker that could not draw gave up the canvas it was handed; a new one,
// the same in every way, takes its place.
export function startOnMainThread() {
  if (worker !== null) {
    worker.terminate();
    worker = null;
    var replaced = replaceCanvas();
    followCanvas(replaced.old, replaced.fresh);
  }
  plon.thread = "main";
  connectProgram(null);
  loadProgramScript(function () {
    var handle = plonHost.runProgram(currentCanvas(), onReport, null, wasmSource());
    connectProgram(function (message) { handle(message); });
    sendSizeAgain();
  });
}

var inWorker = !/[?&]thread=main(&|$)/.test(location.search) &&
  typeof currentCanvas().transferControlToOffscreen === "function" && typeof Worker === "function" &&
  typeof OffscreenCanvas === "function";

function start() {
  if (connected() || plon.thread !== null) return;
  performance.mark("plon-program-start");
  if (inWorker)
    startInWorker();
  else
    startOnMainThread();
}

export function wireStart() {
  // From the page's own file the worker is made now, while the page paints: a
  // worker takes a while to start (20-80 ms in WebKit), and this one only
  // holds its small starter and the host until the page hands it the canvas.
  // Nothing of the program is read or run before then. (The site's worker
  // starts from the program's file, so it waits for the paint.)
  if (inWorker && programFile === null) makeWorker();

  // After the first paint: when the browser reports it, or, where it reports
  // no paints, after the first frame the page is shown in. (A page opened in
  // the background paints when it is first shown; the fallback after
  // paintWaitMs is for a browser that lists paints but reports none.)
  var types = (typeof PerformanceObserver === "function" && PerformanceObserver.supportedEntryTypes) || [];
  var later = function () { setTimeout(start, 0); };
  if (types.indexOf("paint") >= 0) {
    var observer = new PerformanceObserver(function (list) {
      if (list.getEntriesByName("first-contentful-paint").length > 0) {
        observer.disconnect();
        later();
      }
    });
    observer.observe({ type: "paint", buffered: true });
    setTimeout(function () { if (!document.hidden) start(); }, paintWaitMs);
  } else {
    requestAnimationFrame(later);
  }
}
