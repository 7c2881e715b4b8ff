// What differs between the desktop systems the program runs on, each side in
// one file: desktop_linux.cpp (X11, freeglut) and desktop_windows.cpp. The
// drawing, the animation and the frame know nothing of it.
#pragma once

// First thing in main, before the command line is read. Windows: standard
// output and error reach the console the program was started from, if any (a
// GUI program has none of its own), and every failure, the command line's
// too, is shown in a message box captioned "Error". Linux: nothing.
void prepareDesktopStart();

// Right after glutInit, so there is a display. Linux: a failure to load the
// picture is shown in a GLUT window captioned "Error" as well as on standard
// error. Windows: nothing more.
void prepareDesktopWindow();
