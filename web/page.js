// The page's own script. It starts the program once the page has painted: in
// a worker given the canvas (transferControlToOffscreen), so the program's
// work leaves this thread free, or here on the main thread where a worker
// cannot draw WebGL 2 (or the address asks for it with ?thread=main). Either
// way the program's host (runner.js) takes the same messages and sends the
// same reports. The page hands the program its keys (from the keyboard, the
// buttons and drags on the canvas, all by one path), tells it the canvas box
// in device pixels, keeps the status line, and says plainly what went wrong
// when something does. Everything it knows sits in `plon` (set up at the top
// of the page).
(function page() {
  "use strict";

  var canvas = document.getElementById("canvas");
  // On the site the program's script (its host inside) is a file of its own
  // (named by the element's data-src): the worker starts from it, the main
  // thread loads it as a script, and no script runs from text the page holds.
  var programFile = document.getElementById("program").getAttribute("data-src");
  var send = null;     // a message to the program, once it is started
  var worker = null;   // the program's worker, where it runs in one

  // The page's own work on this thread, in milliseconds (plon.pageMs).
  function timed(fn) {
    return function () {
      var start = performance.now();
      try {
        return fn.apply(this, arguments);
      } finally {
        plon.pageMs += performance.now() - start;
      }
    };
  }

  // How long the page waits for a lost graphics context to come back before it
  // offers to start the program again.
  var contextReturnWaitMs = 5000;
  // The longest the program waits for the page's first paint to be reported.
  var paintWaitMs = 10000;
  // A drag on the canvas gives one turn or tilt step per this many CSS pixels.
  var dragStepPx = 30;
  // A held turn or tilt button repeats like a held key.
  var repeatDelayMs = 400;
  var repeatIntervalMs = 50;

  // The status line: how the program runs, then what became of the last
  // picture chosen, if anything did, until another is chosen.
  var statusText = "", pictureNote = "";
  function showStatus(text) {
    statusText = text;
    document.getElementById("status").textContent = text + (pictureNote ? " " + pictureNote : "");
  }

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
  // special-key callback, as GLUT would call it, between two frames. Escape
  // ends the program with exit(), which its host reports as its end.
  function giveKey(name) {
    if (!running()) return;
    var key = programKeys[name];
    send({ type: "key", special: key.special, code: key.code });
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
    return name !== null && Object.prototype.hasOwnProperty.call(programKeys, name) ? name : null;
  }

  // The page gives the program its own keys and leaves every other to the browser.
  function onKeyDown(event) {
    var name = programKeyOf(event);
    if (name === null || !running()) return;
    if (name === "Escape" && fullscreenElement()) return;   // the browser leaves full screen first
    event.preventDefault();   // arrows must not scroll the page
    giveKey(name);
  }
  window.addEventListener("keydown", timed(onKeyDown), true);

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
  // The listeners sit on the canvas's box: the canvas itself is replaced when
  // a worker could not take it (startOnMainThread).
  var drag = null;
  var windowBox = document.getElementById("window");
  windowBox.addEventListener("pointerdown", function (event) {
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
    if (event.target === canvas) event.preventDefault();
  });

  // ---- Full screen -------------------------------------------------------------------

  function fullscreenElement() { return document.fullscreenElement || document.webkitFullscreenElement || null; }
  (function wireFullscreen() {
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
  })();

  // ---- Controls at hand in full screen ----------------------------------------------

  // The canvas's box goes full screen alone; the buttons go with it, laid over
  // the bottom of the view (shell.html), and come back to their place after.
  // With a mouse they fade out when the pointer rests (only where the page's
  // style says so: a screen that can hover) and come back when it moves.
  (function controlsInFullscreen() {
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
  })();

  // ---- The drawing buffer --------------------------------------------------------------

  // The buffer is the canvas box in device pixels, so nothing is stretched on a
  // high-density screen; the program's host resizes it between frames and the
  // program's reshape hears of it, as GLUT tells it of a resized window. The
  // box's size comes from a ResizeObserver and is read again when the device
  // pixel ratio changes: on a media query's change, and with the program's
  // frame reports (Chromium's device emulation changes the ratio without
  // telling the media query).
  // (The observer's own device-pixel size is not used: Chromium's device
  // emulation leaves it in CSS pixels.)
  var wantedBuffer = null;
  var sentBuffer = null;

  function bufferFromBox(width, height) {
    var ratio = window.devicePixelRatio || 1;
    return { width: Math.round(width * ratio), height: Math.round(height * ratio) };
  }

  function sendSize() {
    if (send === null || wantedBuffer === null) return;
    if (sentBuffer !== null && sentBuffer.width === wantedBuffer.width && sentBuffer.height === wantedBuffer.height)
      return;
    sentBuffer = wantedBuffer;
    send({ type: "size", width: wantedBuffer.width, height: wantedBuffer.height });
  }

  function measureBox() {
    var box = canvas.getBoundingClientRect();
    wantedBuffer = bufferFromBox(box.width, box.height);
    sendSize();
  }

  var boxObserver = null;
  if (typeof ResizeObserver !== "undefined") {
    boxObserver = new ResizeObserver(timed(function (entries) {
      var box = entries[entries.length - 1].contentRect;
      wantedBuffer = bufferFromBox(box.width, box.height);
      sendSize();
    }));
    boxObserver.observe(canvas);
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
  // A change of the ratio alone (Chromium's device emulation fires no media
  // event for it) is seen with the program's frame reports, a few frames
  // apart: a frame loop of the page's own would keep this thread drawing
  // frames of its own as well.
  var seenRatio = window.devicePixelRatio;
  function checkPixelRatio() {
    if (window.devicePixelRatio === seenRatio) return;
    seenRatio = window.devicePixelRatio;
    measureBox();
  }

  // ---- The status line ----------------------------------------------------------------

  // Frames per second and milliseconds of work per frame, counted over frames
  // drawn only: a figure after each full second of drawing, a new count after
  // every pause (hidden page, lost graphics).
  var rateSince = null;   // { at, frames, ms } when the current second began
  function restartRate() { rateSince = null; }

  // The program's host reports its frames every few frames: the count and
  // the work so far, and when (on the clock every thread shares).
  function framesReported(frames, workMs, at) {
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

  document.addEventListener("visibilitychange", function () {
    restartRate();
    if (send !== null) send({ type: "visibility", hidden: document.hidden });
    if (plon.ended || plon.frames === 0 || plon.contextLost) return;
    showStatus(document.hidden ? "Paused: the page is hidden." : "Running.");
  });

  // ---- Lost graphics -------------------------------------------------------------------

  // Browsers take the GL context away on GPU resets and under memory pressure.
  // Drawing pauses (the program's host sees it first); when the context comes
  // back, the GL layer puts back what it had on the GPU and the figure carries
  // on where it was.
  var lostTimer = null;
  function graphicsLost() {
    if (plon.ended) return;
    plon.contextLost = true;
    restartRate();
    showStatus("Paused: the browser has taken the graphics away. The figure carries on when they come back.");
    lostTimer = setTimeout(function () {
      showStatus("The browser did not give the graphics back.");
      document.getElementById("lost").hidden = false;
    }, contextReturnWaitMs);
  }
  function graphicsRestored() {
    clearTimeout(lostTimer);
    if (plon.ended || !plon.contextLost) return;
    document.getElementById("lost").hidden = true;
    plon.contextLost = false;
    plon.contextRestores++;
    showStatus("Running.");
    choosePendingPicture();
  }
  document.getElementById("restart").addEventListener("click", function () { location.reload(); });
  // For the tests: the graphics taken away and given back (WEBGL_lose_context)
  // on whichever thread the program draws.
  plon.forTests = {
    loseGraphics: function () { send({ type: "loseGraphicsForTest" }); },
    restoreGraphics: function () { send({ type: "restoreGraphicsForTest" }); },
  };

  // ---- The visitor's picture ----------------------------------------------------------

  // A picture of the visitor's own, from "Picture..." or dropped on the canvas,
  // reaches the program always as a BMP file, read by the program's own reader
  // and made into its texture the way CornerPlon.bmp is: a BMP of at most
  // pictureMaxSide a side as it is; any other picture the browser can show
  // (JPEG, PNG, WebP, GIF, AVIF, SVG...), a larger BMP, and a BMP the reader
  // refuses but the browser shows (the newer V4 and V5 headers), decoded here,
  // turned the way its EXIF orientation says, scaled down to fit
  // pictureMaxSide and handed over as a plain 24-bit BMP. A picture neither
  // can read changes nothing: why shows in the status line and an alert.
  // Nothing leaves the browser; the site keeps the last picture on this
  // device (IndexedDB).
  // The largest side handed over: the largest texture WebGL 2 promises on
  // every device (the program refuses larger ones too), and finer than any
  // level the figure samples, even full screen on a 4K display. A 12 MP
  // photo becomes 2048 x 1536: 9 MB for the reader, where the full one
  // would take 36 MB and show no more.
  var pictureMaxSide = 2048;
  var pictureAsked = 0;        // the id of the latest message to the program
  var pictureAnswers = {};     // id -> function (error) awaiting the program's answer
  var pendingPicture = null;   // chosen before the program drew: handed over after its first frame
  plon.picture = { name: null, error: null, viaBrowser: false, size: null, scaledTo: null,
                   chosenAt: null, shownMs: null, busy: false };
  plon.memory = null;   // { heapBytes, heapInUseBytes }: the program's, after its last picture

  function notePicture(note, problem) {
    pictureNote = note;
    document.getElementById("picture-problem").textContent = problem || "";
    showStatus(statusText);
  }

  // Hands BMP bytes to the program (or asks for the original picture) and
  // calls `then` with the reader's message, or null once the figure wears it.
  function askProgram(message, then) {
    message.id = ++pictureAsked;
    pictureAnswers[message.id] = then;
    send(message, message.bytes ? [message.bytes] : undefined);
  }

  function pictureAnswered(message) {
    var then = pictureAnswers[message.id];
    delete pictureAnswers[message.id];
    plon.memory = { heapBytes: message.heapBytes, heapInUseBytes: message.heapInUseBytes };
    if (then) then(message.error);
  }

  function pictureShown(message) {
    if (message.id !== pictureAsked || plon.picture.chosenAt === null) return;
    plon.picture.shownMs = message.at - performance.timeOrigin - plon.picture.chosenAt;
  }

  // A BMP file's width and height from its first 26 bytes; null for a file
  // that does not start as one ("BM").
  function bmpSize(head) {
    if (head.length < 26 || head[0] !== 0x42 || head[1] !== 0x4d) return null;
    var view = new DataView(head.buffer, head.byteOffset, head.byteLength);
    if (view.getUint32(14, true) === 12)   // the old core header: 16-bit sides
      return { width: view.getUint16(18, true), height: view.getUint16(20, true) };
    return { width: Math.abs(view.getInt32(18, true)), height: Math.abs(view.getInt32(22, true)) };
  }

  // The size a picture of width x height is handed over at: as it is, or
  // scaled down (a drawing, `vector`, scaled either way) to pictureMaxSide on
  // its longer side, keeping its shape.
  function fittedSize(width, height, vector) {
    var longer = Math.max(width, height);
    if (longer <= pictureMaxSide && !vector) return { width: width, height: height };
    return width >= height
      ? { width: pictureMaxSide, height: Math.max(1, Math.round(height * pictureMaxSide / width)) }
      : { width: Math.max(1, Math.round(width * pictureMaxSide / height)), height: pictureMaxSide };
  }

  // The picture as the browser shows it (an <img>, EXIF orientation applied),
  // for its size; null where the browser cannot show it.
  function showInImage(file, vector) {
    // A drawing shows only as what it is; a file may come without its type.
    var blob = vector && !/^image\/svg/.test(file.type) ? new Blob([file], { type: "image/svg+xml" }) : file;
    return new Promise(function (resolve) {
      var url = URL.createObjectURL(blob), image = new Image();
      image.onload = function () { resolve({ image: image, url: url }); };
      image.onerror = function () { URL.revokeObjectURL(url); resolve(null); };
      image.src = url;
    });
  }

  // 24-bit BMP file of RGBA pixels (top row first): bottom row first,
  // blue-green-red, rows padded to 4 bytes.
  function bmpFile(rgba, width, height) {
    var rowBytes = (width * 3 + 3) & ~3, size = 54 + rowBytes * height;
    var file = new ArrayBuffer(size), view = new DataView(file), bytes = new Uint8Array(file);
    bytes[0] = 0x42; bytes[1] = 0x4d;
    view.setUint32(2, size, true);
    view.setUint32(10, 54, true);          // the pixels follow the two headers
    view.setUint32(14, 40, true);          // the common information header
    view.setInt32(18, width, true);
    view.setInt32(22, height, true);
    view.setUint16(26, 1, true);           // planes
    view.setUint16(28, 24, true);          // bits per pixel; no compression, no table
    view.setUint32(34, rowBytes * height, true);
    for (var y = 0; y < height; y++) {
      var from = (height - 1 - y) * width * 4, to = 54 + y * rowBytes;
      for (var x = 0; x < width; x++, from += 4, to += 3) {
        bytes[to] = rgba[from + 2];
        bytes[to + 1] = rgba[from + 1];
        bytes[to + 2] = rgba[from];
      }
    }
    return file;
  }

  // The browser's decoding, without colour management, turned upright,
  // scaled to fittedSize with the browser's best filter and laid over black
  // (where the picture is transparent), as a 24-bit BMP file. Resolves to
  // { bmp, size, scaledTo } (scaledTo null when not scaled), or null where
  // the browser cannot read the picture. A BMP's size is known from its
  // header (`bmpSize`, and it has no orientation); any other picture's is
  // the browser's own, from an <img>.
  function decodeInBrowser(file, bmpSize) {
    if (typeof createImageBitmap !== "function") return Promise.resolve(null);
    var vector = /^image\/svg/.test(file.type) || /\.svgz?$/i.test(file.name || "");
    var shown = bmpSize ? Promise.resolve({ image: null, url: null, size: bmpSize }) : showInImage(file, vector);
    return shown.then(function (shown) {
      if (shown === null) return null;
      var image = shown.image;
      var size = shown.size || { width: image.naturalWidth, height: image.naturalHeight };
      if (size.width < 1 || size.height < 1) size = { width: pictureMaxSide, height: pictureMaxSide };
      var target = fittedSize(size.width, size.height, vector);
      var options = { imageOrientation: "from-image", colorSpaceConversion: "none", premultiplyAlpha: "none" };
      if (target.width !== size.width || target.height !== size.height) {
        options.resizeWidth = target.width;
        options.resizeHeight = target.height;
        options.resizeQuality = "high";
      }
      // From the file itself, so that the browser may decode a large photo
      // at the smaller size; a drawing (SVG) only from the <img>.
      var made = createImageBitmap(vector ? image : file, options).catch(function (error) {
        if (image === null) throw error;
        return createImageBitmap(image, options);
      });
      var done = function () { if (shown.url !== null) URL.revokeObjectURL(shown.url); };
      made.then(done, done);
      return made.then(function (bitmap) {
        var surface = typeof OffscreenCanvas === "function" ? new OffscreenCanvas(target.width, target.height)
          : Object.assign(document.createElement("canvas"), { width: target.width, height: target.height });
        var context = surface.getContext("2d", { willReadFrequently: true });
        context.fillStyle = "#000";
        context.fillRect(0, 0, target.width, target.height);
        context.imageSmoothingQuality = "high";
        context.drawImage(bitmap, 0, 0, target.width, target.height);   // the size asked for, whatever came
        bitmap.close();
        var rgba = context.getImageData(0, 0, target.width, target.height).data;
        var scaled = target.width !== size.width || target.height !== size.height;
        return { bmp: bmpFile(rgba, target.width, target.height), size: size, scaledTo: scaled ? target : null };
      });
    }).catch(function () { return null; });
  }

  // Why the browser could not read a file, in a visitor's words.
  function unreadableBy(file) {
    var kind = /^image\/(heic|heif)$/.test(file.type) || /\.hei[cf]$/i.test(file.name || "") ? "HEIC" : null;
    if (kind !== null)
      return "this browser cannot open " + kind + " pictures; save it as a JPEG or PNG and choose that.";
    return "this browser cannot open it as a picture (it is damaged, or of a kind this browser does not show).";
  }

  // The whole way of one chosen file; `remembered`: it comes from the last visit.
  function choosePicture(file, remembered) {
    if (plon.ended) return;
    if (!running()) {   // before the first frame, or while the graphics are away: handed over after
      pendingPicture = { file: file, remembered: remembered };
      return;
    }
    var name = file.name || "the picture";
    plon.picture.chosenAt = performance.now();
    plon.picture.shownMs = null;
    plon.picture.error = null;
    plon.picture.busy = true;
    function refuse(problem) {
      plon.picture.error = problem;
      plon.picture.busy = false;
      var said = "The figure keeps its picture: " + name + " was refused: " + problem;
      notePicture(said, said);
    }
    function worn(note, how, bmp) {
      plon.picture.name = name;
      plon.picture.error = null;
      plon.picture.viaBrowser = how.viaBrowser;
      plon.picture.size = how.size;
      plon.picture.scaledTo = how.scaledTo;
      plon.picture.busy = false;
      document.getElementById("original-picture").disabled = false;
      notePicture(note, "");
      if (!remembered) rememberPicture(name, bmp);
    }
    // The program's reader first where the file is a BMP it may take.
    function byReader(size) {
      file.arrayBuffer().then(function (buffer) {
        var kept = buffer.slice(0);   // the program's copy is handed over
        askProgram({ type: "picture", bytes: buffer }, function (error) {
          if (error === null)
            worn(remembered ? "Wearing " + name + ", remembered from your last visit." : "Wearing " + name + ".",
                 { viaBrowser: false, size: size, scaledTo: null }, kept);
          else
            byBrowser(error, size);
        });
      }, function () { refuse("the browser could not read the file."); });
    }
    // The browser's decoding; where it cannot read the file either, the
    // reader's word on a BMP, or the browser's. A file that is neither for
    // the browser nor starts as a BMP may still be a bare bitmap (no file
    // header), which the reader takes.
    function byBrowser(readerSaid, size) {
      decodeInBrowser(file, size).then(function (decoded) {
        if (decoded === null && readerSaid === null) {
          file.arrayBuffer().then(function (buffer) {
            var again = buffer.slice(0);
            askProgram({ type: "picture", bytes: buffer }, function (error) {
              if (error) refuse(unreadableBy(file));
              else worn("Wearing " + name + ".", { viaBrowser: false, size: null, scaledTo: null }, again);
            });
          }, function () { refuse("the browser could not read the file."); });
          return;
        }
        if (decoded === null) {
          refuse(readerSaid);
          return;
        }
        var copy = decoded.bmp.slice(0);
        askProgram({ type: "picture", bytes: decoded.bmp }, function (error) {
          if (error) { refuse(error); return; }
          var sized = decoded.scaledTo === null ? ""
            : ", " + decoded.size.width + " x " + decoded.size.height + ", scaled to " +
              decoded.scaledTo.width + " x " + decoded.scaledTo.height;
          var note = readerSaid && !decoded.scaledTo
            ? "The program's reader refused " + name + " (\"" + readerSaid + "\"); the browser decoded it instead. Wearing it."
            : decoded.scaledTo ? "Wearing " + name + sized + "."
            : "Wearing " + name + ", decoded by the browser.";
          worn(note, { viaBrowser: true, size: decoded.size, scaledTo: decoded.scaledTo }, copy);
        });
      });
    }
    file.slice(0, 26).arrayBuffer().then(function (head) {
      var size = bmpSize(new Uint8Array(head));
      if (size !== null && size.width <= pictureMaxSide && size.height <= pictureMaxSide)
        byReader(size);
      else
        byBrowser(null, size);   // not a BMP, or one larger than the figure needs
    }, function () { refuse("the browser could not read the file."); });
  }

  function choosePendingPicture() {
    if (pendingPicture === null) return;
    var pending = pendingPicture;
    pendingPicture = null;
    choosePicture(pending.file, pending.remembered);
  }

  function useOriginalPicture() {
    if (!running()) return;
    askProgram({ type: "picture", original: true }, function (error) {
      if (error) { notePicture(error, error); return; }
      plon.picture.name = null;
      plon.picture.error = null;
      document.getElementById("original-picture").disabled = true;
      notePicture("Wearing the original picture again.", "");
      forgetPicture();
    });
  }

  (function wirePicture() {
    var input = document.getElementById("picture-file");
    document.getElementById("picture").addEventListener("click", function () { input.click(); });
    input.addEventListener("change", function () {
      if (input.files && input.files.length > 0) choosePicture(input.files[0], false);
      input.value = "";   // the same file again is a new choice
    });
    document.getElementById("original-picture").addEventListener("click", useOriginalPicture);
    windowBox.addEventListener("dragover", function (event) {
      if (!event.dataTransfer || Array.prototype.indexOf.call(event.dataTransfer.types, "Files") < 0) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = "copy";
    });
    windowBox.addEventListener("drop", function (event) {
      if (!event.dataTransfer || event.dataTransfer.files.length === 0) return;
      event.preventDefault();
      choosePicture(event.dataTransfer.files[0], false);
    });
    if (programFile !== null) document.getElementById("template").hidden = false;   // the site has it
  })();

  // The site keeps the last picture worn (as the BMP the program took) in
  // this browser's own storage, and wears it again on the next visit. The
  // single page, opened from disk, goes without.
  function pictureStore(then) {
    if (programFile === null || typeof indexedDB === "undefined") return;
    var request;
    try { request = indexedDB.open("dancing-plon", 1); } catch (e) { return; }
    request.onupgradeneeded = function () { request.result.createObjectStore("pictures"); };
    request.onsuccess = function () {
      var db = request.result;
      try { then(db.transaction("pictures", "readwrite").objectStore("pictures")); } catch (e) { /* storage refused */ }
    };
    request.onerror = function () { /* private browsing may refuse: the picture is not kept */ };
  }
  function rememberPicture(name, bmp) {
    pictureStore(function (store) { store.put({ name: name, bmp: bmp }, "last"); });
  }
  function forgetPicture() {
    pictureStore(function (store) { store.delete("last"); });
  }
  pictureStore(function (store) {
    var read = store.get("last");
    read.onsuccess = function () {
      var kept = read.result;
      if (kept && kept.bmp && plon.picture.chosenAt === null && pendingPicture === null)
        choosePicture(new File([kept.bmp], kept.name, { type: "image/bmp" }), true);
    };
  });

  // ---- No WebGL 2 ----------------------------------------------------------------------

  // Learnt from the program's own context: it asks for one as it starts.
  function noWebGL2() {
    plon.notStarted = "no WebGL 2";
    document.getElementById("unsupported").hidden = false;
    disableProgramButtons();
    showStatus("The program did not start: this browser offers no WebGL 2.");
  }

  // ---- What the program reports --------------------------------------------------------

  function onReport(message) {
    switch (message.type) {
    case "frames":
      framesReported(message.frames, message.workMs, message.at);
      break;
    case "buffer":
      plon.buffer = { width: message.width, height: message.height };
      break;
    case "stderr":
      plon.stderr.push(message.line);
      console.error(message.line);
      break;
    case "ended":
      plon.frames = message.frames;
      plon.frameMs = message.workMs;
      programEnded(message.status, message.error);
      break;
    case "lost":
      plon.frames = message.frames;
      plon.frameMs = message.workMs;
      graphicsLost();
      break;
    case "restored":
      graphicsRestored();
      break;
    case "picture":
      pictureAnswered(message);
      break;
    case "pictureShown":
      pictureShown(message);
      break;
    case "contextMade":
      plon.contexts++;
      break;
    case "context":
      plon.parallelShaderCompile = message.parallelShaderCompile;
      break;
    case "noWebGL2":
      if (plon.thread === "worker")
        startOnMainThread();
      else
        noWebGL2();
      break;
    }
  }

  // ---- Starting the program -------------------------------------------------------------

  // The program's script and its host sit in the page as inert text, so that
  // nothing of them holds up the page's first paint.
  function programSource() { return document.getElementById("program").textContent; }
  function hostSource() { return document.getElementById("program-host").textContent; }
  // The program's WebAssembly, in base64; none on the site, whose program
  // fetches its own file.
  function wasmSource() {
    var element = document.getElementById("program-wasm");
    return element === null ? null : element.textContent;
  }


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
    "  plonWorkerMain();\n" +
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
    var offscreen = canvas.transferControlToOffscreen();
    worker.postMessage({ type: "start", canvas: offscreen,
                         size: wantedBuffer && { type: "size", width: wantedBuffer.width, height: wantedBuffer.height } },
                       [offscreen]);
    sentBuffer = wantedBuffer;
    send = function (message, transfer) { worker.postMessage(message, transfer || []); };
  }

  // Here, in the page: the program's script runs as a script of the page. A
  // worker that could not draw gave up the canvas it was handed; a new one,
  // the same in every way, takes its place.
  function startOnMainThread() {
    if (worker !== null) {
      worker.terminate();
      worker = null;
      var fresh = canvas.cloneNode(false);
      canvas.parentNode.replaceChild(fresh, canvas);
      if (boxObserver !== null) {
        boxObserver.unobserve(canvas);
        boxObserver.observe(fresh);
      }
      canvas = fresh;
    }
    plon.thread = "main";
    send = null;
    loadProgramScript(function () {
      var handle = plonRunProgram(canvas, onReport, null, wasmSource());
      send = function (message) { handle(message); };
      sentBuffer = null;
      sendSize();
    });
  }

  var inWorker = !/[?&]thread=main(&|$)/.test(location.search) &&
    typeof canvas.transferControlToOffscreen === "function" && typeof Worker === "function" &&
    typeof OffscreenCanvas === "function";

  function start() {
    if (send !== null || plon.thread !== null) return;
    performance.mark("plon-program-start");
    if (inWorker)
      startInWorker();
    else
      startOnMainThread();
  }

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
  (function startAfterFirstPaint() {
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
  })();
})();
