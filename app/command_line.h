// The program's own command line, read before GLUT opens anything.
#pragma once

// At most this many frames a second; 0: as fast as the machine can. Set by
// --frame-rate, 60 unless given.
extern int frameRate;

// The picture that colours the figure: --picture FILE, else CornerPlon.bmp in
// the working directory.
extern const char* pictureFile;
extern bool pictureGiven;   // --picture was given

// --help and --version answer on standard output and end the process with 0;
// an argument that is neither one of them nor a GLUT option ends it with 64
// (EX_USAGE) after one line on standard error, as does a --frame-rate value
// that is not a whole number from 0 to 1000, and a --picture without a file. Otherwise it returns, leaving
// argv as it was for glutInit.
void readCommandLine(int argc, char** argv);

// Where the program also shows a command-line mistake to its user: a box
// captioned "Error" that returns once it is closed (on Windows, where a GUI
// program has no console of its own). nullptr, the default: standard error only.
extern void (*commandLineFailureBox)(const char* text);
