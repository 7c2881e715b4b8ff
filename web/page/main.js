// The page's own script, the entry the build bundles (esbuild) into one plain
// script: it sets up every part of the page, in this order, and the start
// runs the program once the page has painted. Everything it knows sits in
// `plon` (set up at the top of the page, web/shell.html).
"use strict";

import { wireKeyboard } from "./keys.js";
import { wireButtons } from "./buttons.js";
import { wireDrag } from "./drag.js";
import { wireFullscreen, wireControlsInFullscreen } from "./fullscreen.js";
import { watchBuffer } from "./buffer.js";
import { wireVisibility } from "./frames.js";
import { wireLostGraphics } from "./lost_graphics.js";
import { wirePicture } from "./picture.js";
import { wireStart } from "./start.js";

var windowBox = document.getElementById("window");   // the canvas's box
wireKeyboard();
wireButtons();
wireDrag(windowBox);
wireFullscreen(windowBox);
wireControlsInFullscreen(windowBox);
watchBuffer();
wireVisibility();
wireLostGraphics();
wirePicture(windowBox);
wireStart();
