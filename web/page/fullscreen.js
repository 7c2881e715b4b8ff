// Full screen for the canvas's box, and the controls that go with it: laid
// over the bottom of the view (shell.html), fading while a mouse rests, back
// in their place after.

export function fullscreenElement() { return document.fullscreenElement || document.webkitFullscreenElement || null; }

export function wireFullscreen(windowBox) {
  var button = document.getElementById("fullscreen");
  var request = windowBox.requestFullscreen || windowBox.webkitRequestFullscreen;
  // Shown from the start, so that nothing moves when this script runs
  // after the first paint; hidden where the browser has no full screen.
  if (!request || !(document.fullscreenEnabled || document.webkitFullscreenEnabled)) {
    button.hidden = true;
    return;
  }
  button.addEventListener("click", function () {
    var asked = request.call(windowBox);
    if (asked && asked.catch) asked.catch(function () { /* refused: the page stays as it is */ });
  });
}

// The canvas's box goes full screen alone; the buttons go with it, laid over
// the bottom of the view (shell.html), and come back to their place after.
// With a mouse they fade out when the pointer rests (only where the page's
// style says so: a screen that can hover) and come back when it moves.
export function wireControlsInFullscreen(windowBox) {
  var controls = document.getElementById("controls");
  var home = controls.parentNode, next = controls.nextSibling;
  var idleMs = 2500, idleTimer = null;
  function awake() {
    controls.classList.remove("idle");
    clearTimeout(idleTimer);
    if (controls.parentNode === windowBox)
      idleTimer = setTimeout(function () { controls.classList.add("idle"); }, idleMs);
  }
  function changed() {
    var inside = fullscreenElement() === windowBox;
    if (inside && controls.parentNode !== windowBox)
      windowBox.appendChild(controls);
    else if (!inside && controls.parentNode === windowBox)
      home.insertBefore(controls, next);
    awake();
  }
  document.addEventListener("fullscreenchange", changed);
  document.addEventListener("webkitfullscreenchange", changed);
  ["pointermove", "pointerdown"].forEach(function (type) { windowBox.addEventListener(type, awake); });
  controls.addEventListener("focusin", awake);
}
