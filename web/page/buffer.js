// The drawing buffer's size: the canvas box in device pixels, so nothing is
// stretched on a high-density screen, sent to the program whenever it
// changes; the program's host resizes the buffer between frames.
import { timed } from "./page_work.js";
import { connected, sendToProgram } from "./connection.js";
import { currentCanvas } from "./canvas.js";

// The program's reshape hears of the new size, as GLUT tells it of a resized
// window. The box's size comes from a ResizeObserver and is read again when
// the device pixel ratio changes: on a media query's change, and with the
// program's frame reports (Chromium's device emulation changes the ratio
// without telling the media query).
// (The observer's own device-pixel size is not used: Chromium's device
// emulation leaves it in CSS pixels.)
var wantedBuffer = null;
var sentBuffer = null;
var boxObserver = null;

function bufferFromBox(width, height) {
  var ratio = window.devicePixelRatio || 1;
  return { width: Math.round(width * ratio), height: Math.round(height * ratio) };
}

function sendSize() {
  if (!connected() || wantedBuffer === null) return;
  if (sentBuffer !== null && sentBuffer.width === wantedBuffer.width && sentBuffer.height === wantedBuffer.height)
    return;
  sentBuffer = wantedBuffer;
  sendToProgram({ type: "size", width: wantedBuffer.width, height: wantedBuffer.height });
}

function measureBox() {
  var box = currentCanvas().getBoundingClientRect();
  wantedBuffer = bufferFromBox(box.width, box.height);
  sendSize();
}

// The size message handed to a worker with the canvas (null while the box's
// size is not known yet), and that size taken as sent.
export function sizeForStart() {
  return wantedBuffer && { type: "size", width: wantedBuffer.width, height: wantedBuffer.height };
}
export function sizeSentWithStart() { sentBuffer = wantedBuffer; }

// A host just started on this thread hears of the size afresh.
export function sendSizeAgain() {
  sentBuffer = null;
  sendSize();
}

// The canvas replaced by a fresh one (start.js): the observer follows it.
export function followCanvas(old, fresh) {
  if (boxObserver !== null) {
    boxObserver.unobserve(old);
    boxObserver.observe(fresh);
  }
}

export function watchBuffer() {
  if (typeof ResizeObserver !== "undefined") {
    boxObserver = new ResizeObserver(timed(function (entries) {
      var box = entries[entries.length - 1].contentRect;
      wantedBuffer = bufferFromBox(box.width, box.height);
      sendSize();
    }));
    boxObserver.observe(currentCanvas());
  } else {
    window.addEventListener("resize", measureBox);
  }
  // Zoom, or the window moved to a screen of another density.
  (function watchPixelRatio() {
    if (!window.matchMedia) return;
    var query = window.matchMedia("(resolution: " + window.devicePixelRatio + "dppx)");
    function changed() {
      query.removeEventListener("change", changed);
      measureBox();
      watchPixelRatio();
    }
    query.addEventListener("change", changed);
  })();
}

// A change of the ratio alone (Chromium's device emulation fires no media
// event for it) is seen with the program's frame reports, a few frames
// apart: a frame loop of the page's own would keep this thread drawing
// frames of its own as well.
var seenRatio = window.devicePixelRatio;
export function checkPixelRatio() {
  if (window.devicePixelRatio === seenRatio) return;
  seenRatio = window.devicePixelRatio;
  measureBox();
}
