// The page's buttons for the program's keys: each gives its key (giveKey) on
// a click, and a turn or tilt button repeats while a pointer holds it.
import { giveKey } from "./keys.js";

// A held turn or tilt button repeats like a held key.
var repeatDelayMs = 400;
var repeatIntervalMs = 50;

// A button acts on its click (mouse, touch, Enter or Space). A turn or tilt
// button acts as soon as a pointer presses it and repeats while held; the
// click that ends such a press is not a second step.
function wireButton(button) {
  var name = button.getAttribute("data-key");
  var repeats = button.hasAttribute("data-repeat");
  var pressedByPointer = false;
  var timer = null;
  function stop() {
    clearTimeout(timer);
    clearInterval(timer);
    timer = null;
  }
  button.addEventListener("click", function () {
    if (pressedByPointer) { pressedByPointer = false; return; }
    giveKey(name);
  });
  if (!repeats) return;
  button.addEventListener("pointerdown", function (event) {
    if (event.button !== 0) return;
    pressedByPointer = true;
    giveKey(name);
    stop();
    timer = setTimeout(function () { timer = setInterval(function () { giveKey(name); }, repeatIntervalMs); },
                       repeatDelayMs);
  });
  ["pointerup", "pointercancel", "pointerleave"].forEach(function (type) { button.addEventListener(type, stop); });
  button.addEventListener("contextmenu", function (event) { event.preventDefault(); });   // long press
}

export function wireButtons() {
  Array.prototype.forEach.call(document.querySelectorAll("#controls button[data-key]"), wireButton);
}
