// The page's own script, run before the program starts: it hands the program
// its keys (from the keyboard, the buttons and drags on the canvas, all by one
// path), sizes the drawing buffer to the canvas box in device pixels, keeps
// the status line, and says plainly what went wrong when something does.
// Everything it knows sits in `plon` (set up at the top of the page); the
// program's settings in the global `Module`, where Emscripten's code finds them.
(function page() {
  "use strict";

  var canvas = document.getElementById("canvas");

  // How long the page waits for a lost graphics context to come back before it
  // offers to start the program again.
  var contextReturnWaitMs = 5000;
  // A drag on the canvas gives one turn or tilt step per this many CSS pixels.
  var dragStepPx = 30;
  // A held turn or tilt button repeats like a held key.
  var repeatDelayMs = 400;
  var repeatIntervalMs = 50;

  function showStatus(text) { document.getElementById("status").textContent = text; }

  // Once the program cannot take keys any more, its buttons say so.
  function disableProgramButtons() {
    Array.prototype.forEach.call(document.querySelectorAll("#controls button[data-key]"),
                                 function (button) { button.disabled = true; });
  }

  // The program is drawing and takes keys.
  function running() {
    return plon.frames > 0 && !plon.ended && !plon.contextLost;
  }

  // ---- How the program ended ------------------------------------------------

  var exitReasons = { 1: "Escape", 2: "the picture could not be loaded" };

  // No further frames and no keys; the canvas keeps the last picture. A start
  // that failed shows what went wrong in its place.
  function programEnded(status, error) {
    if (plon.ended) return;
    plon.ended = true;
    plon.exitStatus = status;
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

  // Every call into the program that may end it: exit() comes out of it as the
  // thrown ExitStatus, whatever the toolchain's own exit hooks do, and is the
  // program's end; anything else thrown ends it with an error.
  function callProgram(call) {
    try {
      call();
    } catch (thrown) {
      if (thrown === "unwind") return;   // the main loop, left to run on its own
      if (thrown && thrown.name === "ExitStatus")
        programEnded(thrown.status);
      else
        programEnded(null, String(thrown));
    }
  }

  // ---- The program's keys -----------------------------------------------------

  // The keys the program takes, by the names the page uses for them, with the
  // GLUT callback and key code each arrives as. Everything else stays the
  // browser's: Tab, Space, Enter, PageDown, F5, Alt+Left, Ctrl+anything...
  var programKeys = {
    w: { special: false, code: 119 },
    L: { special: false, code: 76 },
    R: { special: false, code: 82 },
    p: { special: false, code: 112 },
    Escape: { special: false, code: 27 },
    ArrowLeft: { special: true, code: 100 },    // GLUT_KEY_LEFT
    ArrowUp: { special: true, code: 101 },
    ArrowRight: { special: true, code: 102 },
    ArrowDown: { special: true, code: 103 },
  };

  // The one way in for every input: the key goes to the program's keyboard or
  // special-key callback, as GLUT would call it. Escape ends the program with
  // exit(), which arrives here as the thrown ExitStatus.
  function giveKey(name) {
    if (!running()) return;
    var key = programKeys[name];
    callProgram(function () {
      if (key.special)
        Module._plonSpecialKey(key.code);
      else
        Module._plonKeyboard(key.code);
    });
  }

  // The program's name for a key event, or null. Letters are read as GLUT
  // reads them, by key code and Shift: Caps Lock alone does not make a capital.
  var arrowNames = { 37: "ArrowLeft", 38: "ArrowUp", 39: "ArrowRight", 40: "ArrowDown" };
  function programKeyOf(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return null;
    var code = event.keyCode;
    var name = null;
    if (code >= 65 && code <= 90)
      name = String.fromCharCode(event.shiftKey ? code : code + 32);
    else if (code === 27)
      name = "Escape";
    else
      name = arrowNames[code] || null;
    return name !== null && programKeys.hasOwnProperty(name) ? name : null;
  }

  // Registered before GLUT's own listeners (which would take nearly every key
  // and cancel what the browser does with it), so GLUT never sees a key: the
  // page gives the program its own keys and leaves every other to the browser.
  function onKeyDown(event) {
    event.stopImmediatePropagation();
    var name = programKeyOf(event);
    if (name === null || !running()) return;
    if (name === "Escape" && fullscreenElement()) return;   // the browser leaves full screen first
    event.preventDefault();   // arrows must not scroll the page
    giveKey(name);
  }
  window.addEventListener("keydown", onKeyDown, true);
  window.addEventListener("keyup", function (event) { event.stopImmediatePropagation(); }, true);
  // GLUT turns touches into mouse events and cancels them from a passive
  // listener, which the browser refuses with a console message. The program
  // has no use for them; the page reads touches as pointer events.
  ["touchstart", "touchmove", "touchend"].forEach(function (type) {
    window.addEventListener(type, function (event) { event.stopImmediatePropagation(); },
                            { capture: true, passive: true });
  });

  // ---- Buttons -----------------------------------------------------------------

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
  Array.prototype.forEach.call(document.querySelectorAll("#controls button[data-key]"), wireButton);

  // ---- Dragging across the canvas ------------------------------------------------

  // Finger or mouse: every dragStepPx dragged sideways turns the view one step
  // that way, every dragStepPx up or down tilts it one step.
  var drag = null;
  canvas.addEventListener("pointerdown", function (event) {
    if (event.button !== 0) return;
    drag = { id: event.pointerId, x: event.clientX, y: event.clientY };
    try { canvas.setPointerCapture(event.pointerId); } catch (e) { /* a pointer already gone */ }
  });
  canvas.addEventListener("pointermove", function (event) {
    if (drag === null || event.pointerId !== drag.id) return;
    for (; event.clientX - drag.x >= dragStepPx; drag.x += dragStepPx) giveKey("ArrowRight");
    for (; drag.x - event.clientX >= dragStepPx; drag.x -= dragStepPx) giveKey("ArrowLeft");
    for (; drag.y - event.clientY >= dragStepPx; drag.y -= dragStepPx) giveKey("ArrowUp");
    for (; event.clientY - drag.y >= dragStepPx; drag.y += dragStepPx) giveKey("ArrowDown");
  });
  ["pointerup", "pointercancel"].forEach(function (type) {
    canvas.addEventListener(type, function (event) {
      if (drag !== null && event.pointerId === drag.id) drag = null;
    });
  });

  // ---- Full screen -------------------------------------------------------------------

  var windowBox = document.getElementById("window");
  function fullscreenElement() { return document.fullscreenElement || document.webkitFullscreenElement || null; }
  (function wireFullscreen() {
    var button = document.getElementById("fullscreen");
    var request = windowBox.requestFullscreen || windowBox.webkitRequestFullscreen;
    if (!request || !(document.fullscreenEnabled || document.webkitFullscreenEnabled)) return;
    button.hidden = false;
    button.addEventListener("click", function () {
      var asked = request.call(windowBox);
      if (asked && asked.catch) asked.catch(function () { /* refused: the page stays as it is */ });
    });
  })();

  // ---- The drawing buffer --------------------------------------------------------------

  // The buffer is the canvas box in device pixels, so nothing is stretched on a
  // high-density screen; the program's reshape hears of each new size before
  // the next frame, as GLUT tells it of a resized window. The box's size comes
  // from a ResizeObserver and is read again when the device pixel ratio changes.
  // (The observer's own device-pixel size is not used: Chromium's device
  // emulation leaves it in CSS pixels.)
  var wantedBuffer = null;

  function bufferFromBox(width, height) {
    var ratio = window.devicePixelRatio || 1;
    return { width: Math.round(width * ratio), height: Math.round(height * ratio) };
  }

  // No larger than WebGL draws, at the same shape. The limit is asked once,
  // while the context is there (a lost one answers null).
  var bufferLimit = null;
  function withinLimits(size) {
    var gl = Module.ctx;
    if (bufferLimit === null && gl && !gl.isContextLost()) {
      var dims = gl.getParameter(gl.MAX_VIEWPORT_DIMS);
      bufferLimit = Math.min(gl.getParameter(gl.MAX_RENDERBUFFER_SIZE), dims[0], dims[1]);
    }
    if (bufferLimit === null) return size;
    var scale = Math.min(1, bufferLimit / size.width, bufferLimit / size.height);
    return { width: Math.max(1, Math.floor(size.width * scale)), height: Math.max(1, Math.floor(size.height * scale)) };
  }

  function measureBox() {
    var box = canvas.getBoundingClientRect();
    wantedBuffer = bufferFromBox(box.width, box.height);
  }

  // Between frames, before the next is drawn.
  function resizeBufferIfWanted() {
    if (wantedBuffer === null || wantedBuffer.width < 1 || wantedBuffer.height < 1) return;
    var size = withinLimits(wantedBuffer);
    if (size.width === canvas.width && size.height === canvas.height) return;
    canvas.width = size.width;
    canvas.height = size.height;
    Module._plonReshape(size.width, size.height);
  }

  if (typeof ResizeObserver !== "undefined") {
    new ResizeObserver(function (entries) {
      var box = entries[entries.length - 1].contentRect;
      wantedBuffer = bufferFromBox(box.width, box.height);
    }).observe(canvas);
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

  // ---- The status line ----------------------------------------------------------------

  // Frames per second and milliseconds of work per frame, counted over frames
  // drawn only: a figure after each full second of drawing, a new count after
  // every pause (hidden page, lost graphics).
  var rateSince = null;   // { at, frames, ms } when the current second began
  function restartRate() { rateSince = null; }

  function frameDrawn(workMs) {
    var now = performance.now();
    plon.frames++;
    plon.frameMs += workMs;
    if (plon.frames === 1) {
      plon.firstFrameAt = now;   // milliseconds since the page was opened
      showStatus("Running.");
    }
    if (rateSince === null) {
      rateSince = { at: now, frames: plon.frames, ms: plon.frameMs };
      return;
    }
    var seconds = (now - rateSince.at) / 1000;
    if (seconds < 1) return;
    var frames = plon.frames - rateSince.frames;
    plon.rate = { fps: frames / seconds, msPerFrame: (plon.frameMs - rateSince.ms) / frames };
    showStatus("Running: " + plon.rate.fps.toFixed(0) + " frames/s, " +
               plon.rate.msPerFrame.toFixed(2) + " ms of work per frame.");
    rateSince = { at: now, frames: plon.frames, ms: plon.frameMs };
  }

  document.addEventListener("visibilitychange", function () {
    restartRate();
    if (plon.ended || plon.frames === 0 || plon.contextLost) return;
    showStatus(document.hidden ? "Paused: the page is hidden." : "Running.");
  });

  // ---- Lost graphics -------------------------------------------------------------------

  // Browsers take the GL context away on GPU resets and under memory pressure.
  // Drawing pauses; when the context comes back, the GL layer puts back what it
  // had on the GPU and the figure carries on where it was.
  var lostTimer = null;
  canvas.addEventListener("webglcontextlost", function (event) {
    event.preventDefault();   // without this the browser never gives it back
    if (plon.ended) return;
    plon.contextLost = true;
    restartRate();
    showStatus("Paused: the browser has taken the graphics away. The figure carries on when they come back.");
    lostTimer = setTimeout(function () {
      showStatus("The browser did not give the graphics back.");
      document.getElementById("lost").hidden = false;
    }, contextReturnWaitMs);
  });
  canvas.addEventListener("webglcontextrestored", function () {
    clearTimeout(lostTimer);
    if (plon.ended || !plon.contextLost) return;
    document.getElementById("lost").hidden = true;
    Module._plonRestoreGraphics();
    plon.contextLost = false;
    plon.contextRestores++;
    showStatus("Running.");
    Module._plonResumeFrames();
  });
  document.getElementById("restart").addEventListener("click", function () { location.reload(); });

  // ---- No WebGL 2 ----------------------------------------------------------------------

  // Asked on a canvas of its own, so the program's canvas gets its context with
  // the program's own settings.
  function webgl2Offered() {
    if (typeof WebGL2RenderingContext === "undefined") return false;
    try {
      return document.createElement("canvas").getContext("webgl2") !== null;
    } catch (e) {
      return false;
    }
  }

  // ---- Starting the program -------------------------------------------------------------

  var frameStart = 0;
  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { plon.stderr.push(text); console.error(text); },
    preMainLoop: function () {
      if (plon.ended || plon.contextLost) return false;   // skips the frame, and with it the request for the next
      resizeBufferIfWanted();
      frameStart = performance.now();
    },
    postMainLoop: function () { frameDrawn(performance.now() - frameStart); },
    // The page starts the program itself, so that a start that ends (the
    // picture cannot be loaded) ends through callProgram like everything else.
    onRuntimeInitialized: function () {
      if (plon.notStarted === null) callProgram(function () { Module._plonStart(); });
    },
    onAbort: function (what) { programEnded(null, String(what)); },
  };

  if (!webgl2Offered()) {
    plon.notStarted = "no WebGL 2";
    document.getElementById("unsupported").hidden = false;
    disableProgramButtons();
    showStatus("The program did not start: this browser offers no WebGL 2.");
  }
})();
