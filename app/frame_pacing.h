// How the desktop program's frames come: at most frameRate a second from a
// GLUT timer, or back to back from the idle callback when frameRate is 0;
// none while GLUT reports the window hidden or fully covered.
#pragma once

// After openWindow: registers display and the callbacks that drive it.
void startFrames();
