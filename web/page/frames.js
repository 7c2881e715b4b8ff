// The program's frames as its host reports them: the count and work in
// `plon`, the first frame's time, and the rate in the status line; a hidden
// page pauses the program and the count.
import { connected, sendToProgram } from "./connection.js";
import { showStatus } from "./status.js";
import { checkPixelRatio } from "./buffer.js";
import { choosePendingPicture } from "./picture.js";

// Frames per second and milliseconds of work per frame, counted over frames
// drawn only: a figure after each full second of drawing, a new count after
// every pause (hidden page, lost graphics).
var rateSince = null;   // { at, frames, ms } when the current second began
export function restartRate() { rateSince = null; }

// The program's host reports its frames every few frames: the count and
// the work so far, and when (on the clock every thread shares).
export function framesReported(frames, workMs, at) {
  checkPixelRatio();
  var now = performance.now();
  var first = plon.frames === 0 && frames > 0;
  plon.frames = frames;
  plon.frameMs = workMs;
  if (first) {
    plon.firstFrameAt = at - performance.timeOrigin;   // milliseconds since the page was opened
    showStatus("Running.");
    choosePendingPicture();
  }
  if (rateSince === null) {
    rateSince = { at: now, frames: plon.frames, ms: plon.frameMs };
    return;
  }
  var seconds = (now - rateSince.at) / 1000;
  if (seconds < 1) return;
  var count = plon.frames - rateSince.frames;
  plon.rate = { fps: count / seconds, msPerFrame: (plon.frameMs - rateSince.ms) / count };
  showStatus("Running: " + plon.rate.fps.toFixed(0) + " frames/s, " +
             plon.rate.msPerFrame.toFixed(2) + " ms of work per frame.");
  rateSince = { at: now, frames: plon.frames, ms: plon.frameMs };
}

export function wireVisibility() {
  document.addEventListener("visibilitychange", function () {
    restartRate();
    if (connected()) sendToProgram({ type: "visibility", hidden: document.hidden });
    if (plon.ended || plon.frames === 0 || plon.contextLost) return;
    showStatus(document.hidden ? "Paused: the page is hidden." : "Running.");
  });
}
