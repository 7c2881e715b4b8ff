// Dragging across the canvas, with a finger or a mouse: every dragStepPx
// dragged sideways turns the view one step that way, every dragStepPx up or
// down tilts it one step (giveKey).
import { timed } from "./page_work.js";
import { currentCanvas } from "./canvas.js";
import { giveKey } from "./keys.js";

// A drag on the canvas gives one turn or tilt step per this many CSS pixels.
var dragStepPx = 30;

// The listeners sit on the canvas's box: the canvas itself is replaced when
// a worker could not take it (start.js).
export function wireDrag(windowBox) {
  var drag = null;
  windowBox.addEventListener("pointerdown", function (event) {
    var canvas = currentCanvas();
    if (event.button !== 0 || event.target !== canvas) return;
    drag = { id: event.pointerId, x: event.clientX, y: event.clientY };
    try { canvas.setPointerCapture(event.pointerId); } catch (e) { /* a pointer already gone */ }
  });
  windowBox.addEventListener("pointermove", timed(function (event) {
    if (drag === null || event.pointerId !== drag.id) return;
    for (; event.clientX - drag.x >= dragStepPx; drag.x += dragStepPx) giveKey("ArrowRight");
    for (; drag.x - event.clientX >= dragStepPx; drag.x -= dragStepPx) giveKey("ArrowLeft");
    for (; drag.y - event.clientY >= dragStepPx; drag.y -= dragStepPx) giveKey("ArrowUp");
    for (; event.clientY - drag.y >= dragStepPx; drag.y += dragStepPx) giveKey("ArrowDown");
  }));
  ["pointerup", "pointercancel"].forEach(function (type) {
    windowBox.addEventListener(type, function (event) {
      if (drag !== null && event.pointerId === drag.id) drag = null;
    });
  });
  // A long press or right click on the canvas opens no menu.
  windowBox.addEventListener("contextmenu", function (event) {
    if (event.target === currentCanvas()) event.preventDefault();
  });
}
