// The visitor's picture: the way of one chosen file (from "Picture...", a
// drop on the canvas, or the last visit) to the program, through its own
// reader or the browser's decoding, and back to the original picture.
import { sendToProgram } from "./connection.js";
import { notePicture } from "./status.js";
import { running } from "./program_state.js";
import { programFile } from "./program_source.js";
import { bmpSize } from "./bmp_file.js";
import { pictureMaxSide, decodeInBrowser, unreadableBy } from "./picture_decode.js";
import { rememberPicture, forgetPicture, readKeptPicture } from "./picture_store.js";

// A picture of the visitor's own reaches the program always as a BMP file,
// read by the program's own reader and made into its texture the way
// CornerPlon.bmp is: a BMP of at most pictureMaxSide a side as it is; any
// other picture the browser can show (JPEG, PNG, WebP, GIF, AVIF, SVG...), a
// larger BMP, and a BMP the reader refuses but the browser shows (the newer
// V4 and V5 headers), decoded by the browser (picture_decode.js). A picture
// neither can read changes nothing: why shows in the status line and an
// alert. Nothing leaves the browser; the site keeps the last picture on this
// device (picture_store.js).
var pictureAsked = 0;        // the id of the latest message to the program
var pictureAnswers = {};     // id -> function (error) awaiting the program's answer
var pendingPicture = null;   // chosen before the program drew: handed over after its first frame

// Hands BMP bytes to the program (or asks for the original picture) and
// calls `then` with the reader's message, or null once the figure wears it.
function askProgram(message, then) {
  message.id = ++pictureAsked;
  pictureAnswers[message.id] = then;
  sendToProgram(message, message.bytes ? [message.bytes] : undefined);
}

// The program's answer to a picture message.
export function pictureAnswered(message) {
  var then = pictureAnswers[message.id];
  delete pictureAnswers[message.id];
  plon.memory = { heapBytes: message.heapBytes, heapInUseBytes: message.heapInUseBytes };
  if (then) then(message.error);
}

// The first frame that shows the latest picture.
export function pictureShown(message) {
  if (message.id !== pictureAsked || plon.picture.chosenAt === null) return;
  plon.picture.shownMs = message.at - performance.timeOrigin - plon.picture.chosenAt;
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

// A picture chosen before the program could take it, handed over now.
export function choosePendingPicture() {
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

// The picture's record in `plon`, its controls and drops on the canvas's
// box, and the picture kept from the last visit, worn unless one is chosen first.
export function wirePicture(windowBox) {
  plon.picture = { name: null, error: null, viaBrowser: false, size: null, scaledTo: null,
                   chosenAt: null, shownMs: null, busy: false };
  plon.memory = null;   // { heapBytes, heapInUseBytes }: the program's, after its last picture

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

  readKeptPicture(function (kept) {
    if (kept && kept.bmp && plon.picture.chosenAt === null && pendingPicture === null)
      choosePicture(new File([kept.bmp], kept.name, { type: "image/bmp" }), true);
  });
}
