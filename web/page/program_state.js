// How the program stands: running (drawing and taking keys), ended (how, and
// why, shown in place of the canvas when it failed), or never started for
// want of WebGL 2. All of it is kept in `plon`.
import { showStatus } from "./status.js";

// The program is drawing and takes keys.
export function running() {
  return plon.frames > 0 && !plon.ended && !plon.contextLost;
}

// Once the program cannot take keys any more, its buttons say so.
function disableProgramButtons() {
  Array.prototype.forEach.call(document.querySelectorAll("#controls button[data-key]"),
                               function (button) { button.disabled = true; });
}

var exitReasons = { 1: "Escape", 2: "the picture could not be loaded" };

// No further frames and no keys; the canvas keeps the last picture. A start
// that failed shows what went wrong in its place.
export function programEnded(status, error) {
  if (plon.ended) return;
  plon.ended = true;
  plon.exitStatus = status;
  plon.picture.busy = false;   // no answer will come
  var text;
  if (error) {
    text = "The program stopped with an error: " + error + ".";
  } else {
    var reason = exitReasons[status];
    text = "The program ended with exit status " + status + (reason ? " (" + reason + ")" : "") + ".";
  }
  text += " Reload the page to start it again.";
  showStatus(text);
  disableProgramButtons();
  if (status !== 1 || error) {
    var failure = document.getElementById("failure");
    failure.textContent = plon.stderr.concat([text]).join("\n");
    failure.hidden = false;
  }
}

// Learnt from the program's own context: it asks for one as it starts.
export function noWebGL2() {
  plon.notStarted = "no WebGL 2";
  document.getElementById("unsupported").hidden = false;
  disableProgramButtons();
  showStatus("The program did not start: this browser offers no WebGL 2.");
}
