// What the program reports, from its worker or its host on this thread: each
// message to the module that keeps that part of the page (frames, the
// buffer, errors, its end, lost graphics, pictures, its context).
import { framesReported } from "./frames.js";
import { programEnded, noWebGL2 } from "./program_state.js";
import { graphicsLost, graphicsRestored } from "./lost_graphics.js";
import { pictureAnswered, pictureShown } from "./picture.js";
import { startOnMainThread } from "./start.js";

export function onReport(message) {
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
