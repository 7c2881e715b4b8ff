// Lost graphics: browsers take the GL context away on GPU resets and under
// memory pressure. Drawing pauses (the program's host sees it first) and the
// page says so, then offers a restart if the graphics do not come back.
import { sendToProgram } from "./connection.js";
import { showStatus } from "./status.js";
import { restartRate } from "./frames.js";
import { choosePendingPicture } from "./picture.js";

// How long the page waits for a lost graphics context to come back before it
// offers to start the program again.
var contextReturnWaitMs = 5000;

// When the context comes back, the GL layer puts back what it had on the GPU
// and the figure carries on where it was.
var lostTimer = null;
export function graphicsLost() {
  if (plon.ended) return;
  plon.contextLost = true;
  restartRate();
  showStatus("Paused: the browser has taken the graphics away. The figure carries on when they come back.");
  lostTimer = setTimeout(function () {
    showStatus("The browser did not give the graphics back.");
    document.getElementById("lost").hidden = false;
  }, contextReturnWaitMs);
}

export function graphicsRestored() {
  clearTimeout(lostTimer);
  if (plon.ended || !plon.contextLost) return;
  document.getElementById("lost").hidden = true;
  plon.contextLost = false;
  plon.contextRestores++;
  showStatus("Running.");
  choosePendingPicture();
}

export function wireLostGraphics() {
  document.getElementById("restart").addEventListener("click", function () { location.reload(); });
  // For the tests: the graphics taken away and given back (WEBGL_lose_context)
  // on whichever thread the program draws.
  plon.forTests = {
    loseGraphics: function () { sendToProgram({ type: "loseGraphicsForTest" }); },
    restoreGraphics: function () { sendToProgram({ type: "restoreGraphicsForTest" }); },
  };
}
