// The program's keys and the one way in for every input (giveKey), with the
// keyboard as its first caller; the buttons (buttons.js) and drags on the
// canvas (drag.js) call it too.
import { timed } from "./page_work.js";
import { sendToProgram } from "./connection.js";
import { running } from "./program_state.js";
import { fullscreenElement } from "./fullscreen.js";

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
export function giveKey(name) {
  if (!running()) return;
  var key = programKeys[name];
  sendToProgram({ type: "key", special: key.special, code: key.code });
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

export function wireKeyboard() {
  window.addEventListener("keydown", timed(onKeyDown), true);
}
